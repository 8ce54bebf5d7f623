/*
 * Dialog to add, edit or remove one network camera. The constructor builds the fields, fills them
 * from an existing camera and wires the buttons, and UpdateButtons enables OK and Test according
 * to the camera as typed. Test gives a CameraTrial a source factory and a callback that queues
 * ShowTrial onto the dialog's thread. ShowTrial then drops the trial and shows its outcome. done
 * drops any running trial before the dialog closes.
 */
#include "NetworkCameraDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A null existing means a new camera: the fields start empty and there is no Remove button.
NetworkCameraDialog::NetworkCameraDialog(const NetworkCamera* existing, QWidget* parent)
    : QDialog(parent),
      name_(new QLineEdit(this)),
      url_(new QLineEdit(this)),
      user_(new QLineEdit(this)),
      password_(new QLineEdit(this)),
      trialOutcome_(new QLabel(this)) {
  setObjectName(QStringLiteral("NetworkCameraDialog"));
  setWindowTitle(tr("Network camera"));
  name_->setObjectName(QStringLiteral("EditCameraName"));
  url_->setObjectName(QStringLiteral("EditCameraURL"));
  url_->setPlaceholderText(QStringLiteral("rtsp://, http://, file://"));
  user_->setObjectName(QStringLiteral("EditCameraUser"));
  password_->setObjectName(QStringLiteral("EditCameraPassword"));
  password_->setEchoMode(QLineEdit::Password);
  trialOutcome_->setObjectName(QStringLiteral("LabelCameraTest"));
  trialOutcome_->setWordWrap(true);
  if (existing) {
    name_->setText(existing->name);
    url_->setText(existing->url);
    user_->setText(existing->user);
    password_->setText(existing->password);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  test_ = buttons->addButton(tr("Test"), QDialogButtonBox::ActionRole);
  test_->setObjectName(QStringLiteral("ButtonTestCamera"));
  connect(test_, &QPushButton::clicked, this, &NetworkCameraDialog::StartTrial);
  if (existing) {
    QPushButton* remove = buttons->addButton(tr("Remove"), QDialogButtonBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("ButtonRemoveCamera"));
    // Removed is 2, apart from the Accepted and Rejected results, so the caller can tell a removal
    // from OK.
    connect(remove, &QPushButton::clicked, this, [this] { done(Removed); });
  }
  // ok_ and test_ must both be set before the first UpdateButtons, which uses both.
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(name_, &QLineEdit::textChanged, this, &NetworkCameraDialog::UpdateButtons);
  connect(url_, &QLineEdit::textChanged, this, &NetworkCameraDialog::UpdateButtons);
  UpdateButtons();
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(tr("Name"), name_);
  form->addRow(tr("URL"), url_);
  form->addRow(tr("User name"), user_);
  form->addRow(tr("Password"), password_);
  form->addRow(trialOutcome_);
  form->addRow(buttons);
}


NetworkCamera NetworkCameraDialog::Camera() const {
  return NetworkCamera::FromTyped(name_->text(), url_->text(), user_->text(),
                                  password_->text());
}

// Resetting trial_ stops a running test, whichever way the dialog closes.
void NetworkCameraDialog::done(int result) {
  trial_.reset();
  UpdateButtons();
  QDialog::done(result);
}

void NetworkCameraDialog::UpdateButtons() {
  const NetworkCamera camera = Camera();
  // OK needs a name and a usable camera; Test needs a usable camera and no running trial, so only
  // one trial runs at a time.
  ok_->setEnabled(!camera.name.isEmpty() && camera.Usable());
  test_->setEnabled(camera.Usable() && !trial_);
}

// The outcome comes back through the event queue; the trial never calls after it is gone.
void NetworkCameraDialog::StartTrial() {
  trialOutcome_->setText(tr("Testing..."));
  trial_ = std::make_unique<CameraTrial>(
      Camera().Driver().createSource, [this](const CameraTrial::Outcome& outcome) {
        // The call is queued to this dialog, so ShowTrial runs later on its thread; with this as
        // the context object, Qt drops the call if the dialog is gone.
        QMetaObject::invokeMethod(this, [this, outcome] { ShowTrial(outcome); },
                                  Qt::QueuedConnection);
      });
  UpdateButtons();
}

void NetworkCameraDialog::ShowTrial(const CameraTrial::Outcome& outcome) {
  // Dropping the finished trial enables Test again.
  trial_.reset();
  UpdateButtons();
  if (!outcome.failure.isEmpty()) {
    trialOutcome_->setText(tr("No picture: %1").arg(outcome.failure));
  } else if (outcome.rate >= 1) {
    trialOutcome_->setText(tr("%1x%2 at %3 frames per second")
                               .arg(outcome.size.width())
                               .arg(outcome.size.height())
                               .arg(qRound(outcome.rate)));
  } else {
    trialOutcome_->setText(tr("%1x%2 at less than one frame per second")
                               .arg(outcome.size.width())
                               .arg(outcome.size.height()));
  }
}

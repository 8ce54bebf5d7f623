#include "NetworkCameraDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

NetworkCameraDialog::NetworkCameraDialog(const NetworkCamera* existing, QWidget* parent)
    : QDialog(parent),
      name_(new QLineEdit(this)),
      url_(new QLineEdit(this)),
      user_(new QLineEdit(this)),
      password_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("NetworkCameraDialog"));
  setWindowTitle(tr("Network camera"));
  name_->setObjectName(QStringLiteral("EditCameraName"));
  url_->setObjectName(QStringLiteral("EditCameraURL"));
  url_->setPlaceholderText(QStringLiteral("rtsp://, http://, file://"));
  user_->setObjectName(QStringLiteral("EditCameraUser"));
  password_->setObjectName(QStringLiteral("EditCameraPassword"));
  password_->setEchoMode(QLineEdit::Password);
  if (existing) {
    name_->setText(existing->name);
    url_->setText(existing->url);
    user_->setText(existing->user);
    password_->setText(existing->password);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  if (existing) {
    QPushButton* remove = buttons->addButton(tr("Remove"), QDialogButtonBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("ButtonRemoveCamera"));
    connect(remove, &QPushButton::clicked, this, [this] { done(Removed); });
  }
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  const auto usable = [this, ok] { ok->setEnabled(!Camera().name.isEmpty() && Camera().Usable()); };
  connect(name_, &QLineEdit::textChanged, this, usable);
  connect(url_, &QLineEdit::textChanged, this, usable);
  usable();
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout(this);
  form->addRow(tr("Name"), name_);
  form->addRow(tr("URL"), url_);
  form->addRow(tr("User name"), user_);
  form->addRow(tr("Password"), password_);
  form->addRow(buttons);
}

NetworkCamera NetworkCameraDialog::Camera() const {
  return NetworkCamera::FromTyped(name_->text(), url_->text(), user_->text(),
                                  password_->text());
}

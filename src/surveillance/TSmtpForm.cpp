/*
 * Provides the SMTP settings dialog. It lays out its fields in a grid, loads and saves them
 * through the settings file, keeps the security choice in step with the port, and runs a
 * connection test through check_, with the outcome shown below the buttons. When the test refuses
 * a certificate, the user is asked whether to trust it. On Yes, the host and fingerprint are kept,
 * passed to later tests through Account, and saved with the other settings. Closing the dialog
 * cancels a running test and closes an open question.
 */
#include "TSmtpForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>

#include "ControlSettings.h"
#include "DigitKeyFilter.h"
#include "DigitsValidator.h"
#include "EnterKeyClicks.h"
#include "ErrorReport.h"
#include "IniFile.h"
#include "PasswordMask.h"
#include "PasswordValidator.h"
#include "QuestionBox.h"
#include "SettingsSection.h"
#include "UpDown.h"
#include "WrappingLabel.h"

namespace {

// The certificate trusted for the server: its host and fingerprint, separated by a blank.
constexpr char TrustedCertificateKey[] = "SMTPTrustedCertificate";
// Choosing this port selects TLS from the start, and moving away from it drops that choice again
// (see EditSMTPPortChange).
constexpr int ImplicitTlsPort = 465;
// The size at the usual desktop font; a larger font or a long test outcome makes it larger.
constexpr QSize DesignSize(282, 262);

// The edits show their text in bold, like the Ok and Test buttons.
QLineEdit* MakeEdit(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  QFont bold = edit->font();
  bold.setBold(true);
  edit->setFont(bold);
  return edit;
}

// The caption of a field: a screen reader names the field by it, without the colon.
QLabel* LabelFor(const QString& text, QWidget* field) {
  auto* label = new QLabel(text, field->parentWidget());
  label->setBuddy(field);
  // For example, "Server IP :" becomes "Server IP": the colon is removed and simplified() drops
  // the trailing blank.
  field->setAccessibleName(QString(text).remove(u':').simplified());
  return label;
}

}  // namespace

TSmtpForm::TSmtpForm(QString settingsFile, QWidget* parent)
    : QDialog(parent), settingsFile_(std::move(settingsFile)) {
  setObjectName(QStringLiteral("SmtpForm"));
  setWindowTitle(tr("SMTP Configuration"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  EditMailFrom = MakeEdit(QStringLiteral("EditMailFrom"), this);
  EditSMTPIP = MakeEdit(QStringLiteral("EditSMTPIP"), this);
  EditSMTPPort = MakeEdit(QStringLiteral("EditSMTPPort"), this);
  EditSMTPPort->setFixedWidth(56);
  UpDownSMTPPort = new UpDown(EditSMTPPort, 1, 9999, true, this);
  UpDownSMTPPort->setObjectName(QStringLiteral("UpDownSMTPPort"));
  // The port starts at 25; a stored value replaces it in LoadFormConfig.
  UpDownSMTPPort->SetPosition(25);
  EditSMTPUser = MakeEdit(QStringLiteral("EditSMTPUser"), this);
  EditSMTPPwd = MakeEdit(QStringLiteral("EditSMTPPwd"), this);
  MaskPassword(EditSMTPPwd);
  EditSMTPPwd->setValidator(new PasswordValidator(EditSMTPPwd));
  ButtonOk = new QPushButton(tr("Ok"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  QFont bold = ButtonOk->font();
  bold.setBold(true);
  ButtonOk->setFont(bold);
  // Ok is not a default button, so Enter never clicks it implicitly; keyPressEvent swallows Enter
  // as well.
  ButtonOk->setAutoDefault(false);
  ButtonOk->setDefault(false);
  // In the order of SmtpSecurity.
  ComboBoxSMTPSecurity = new QComboBox(this);
  ComboBoxSMTPSecurity->setObjectName(QStringLiteral("ComboBoxSMTPSecurity"));
  // Security() casts the current index straight to SmtpSecurity, so these items must stay in that
  // enum's order.
  ComboBoxSMTPSecurity->addItems({tr("STARTTLS when offered"),
                                  tr("STARTTLS required"),
                                  tr("TLS from the start"), tr("None")});
  ButtonTest = new QPushButton(tr("Test"), this);
  ButtonTest->setObjectName(QStringLiteral("ButtonTest"));
  ButtonTest->setFont(bold);
  ButtonTest->setAutoDefault(false);
  // The outcome label has no fixed size; a longer outcome asks for a new layout, and event() then
  // enlarges the dialog.
  LabelTestOutcome = new WrappingLabel(QSize(0, 0), this);
  LabelTestOutcome->setObjectName(QStringLiteral("LabelTestOutcome"));
  LabelTestOutcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // Digits are enforced twice: the filter on key presses, and the validator for text that arrives
  // by other routes, such as pasting.
  EditSMTPPort->installEventFilter(new DigitKeyFilter(this));
  EditSMTPPort->setValidator(new DigitsValidator(EditSMTPPort));
  auto* enter = new EnterKeyClicks(this);
  ButtonOk->installEventFilter(enter);
  ButtonTest->installEventFilter(enter);
  // The port edit and its arrows have no caption of their own, so they are named directly for
  // screen readers.
  EditSMTPPort->setAccessibleName(tr("Port"));
  UpDownSMTPPort->setAccessibleName(tr("Port arrows"));
  LabelTestOutcome->setAccessibleName(tr("Test outcome"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(LabelFor(tr("Mail from :"), EditMailFrom), 0, 0);
  grid->addWidget(EditMailFrom, 0, 1, 1, 3);
  grid->addWidget(LabelFor(tr("Server IP :"), EditSMTPIP), 1, 0);
  grid->addWidget(EditSMTPIP, 1, 1);
  grid->addWidget(EditSMTPPort, 1, 2);
  grid->addWidget(UpDownSMTPPort, 1, 3);
  grid->addWidget(LabelFor(tr("Security :"), ComboBoxSMTPSecurity), 2, 0);
  grid->addWidget(ComboBoxSMTPSecurity, 2, 1, 1, 3);
  grid->addWidget(LabelFor(tr("Login :"), EditSMTPUser), 3, 0);
  grid->addWidget(EditSMTPUser, 3, 1, 1, 3);
  grid->addWidget(LabelFor(tr("Password :"), EditSMTPPwd), 4, 0);
  grid->addWidget(EditSMTPPwd, 4, 1, 1, 3);
  grid->addWidget(ButtonOk, 5, 1);
  grid->addWidget(ButtonTest, 5, 2, 1, 2);
  grid->addWidget(LabelTestOutcome, 6, 0, 1, 4);
  grid->setRowStretch(6, 1);

  // Focus moves from server, login and password to port, arrows and security, then Ok and Test,
  // and wraps back to Mail from.
  setTabOrder(EditSMTPIP, EditSMTPUser);
  setTabOrder(EditSMTPUser, EditSMTPPwd);
  setTabOrder(EditSMTPPwd, EditSMTPPort);
  setTabOrder(EditSMTPPort, UpDownSMTPPort);
  setTabOrder(UpDownSMTPPort, ComboBoxSMTPSecurity);
  setTabOrder(ComboBoxSMTPSecurity, ButtonOk);
  setTabOrder(ButtonOk, ButtonTest);
  setTabOrder(ButtonTest, EditMailFrom);

  connect(ButtonOk, &QPushButton::clicked, this, &TSmtpForm::ButtonOkClick);
  // Only the Test handler runs through ErrorReport::Guarded; Ok merely closes the dialog.
  connect(ButtonTest, &QPushButton::clicked, this,
          ErrorReport::Guarded([this] { ButtonTestClick(); }));
  // The security follows the port once its number is final: typing 4650 passes 465 on the way.
  connect(EditSMTPPort, &QLineEdit::textChanged, this, [this] {
    // While the user types, nothing changes. A text set without focus, by the arrows or by
    // loading, updates the security at once. Typed text is handled by editingFinished. For
    // example, typing 4650 passes 465 with focus held, so TLS is not selected on the way.
    if (!EditSMTPPort->hasFocus())
      EditSMTPPortChange();
  });
  connect(EditSMTPPort, &QLineEdit::editingFinished, this, &TSmtpForm::EditSMTPPortChange);
  FitToText();
  // Loading runs guarded, so a settings file that cannot be read is reported and the dialog still
  // opens.
  ErrorReport::Guard([this] { FormCreate(); });
}

void TSmtpForm::FitToText() {
  // Each dimension takes the larger of the design size and the layout's minimum. For example, a
  // hint of 300×240 gives 300×262.
  setFixedSize(DesignSize.expandedTo(minimumSizeHint()));
}

bool TSmtpForm::event(QEvent* event) {
  // The base class handles the event first, so the layout is updated before FitToText reads its
  // minimum size.
  const bool handled = QDialog::event(event);
  // A font change or a longer outcome asks for a new layout: the dialog grows to its text.
  if (event->type() == QEvent::LayoutRequest)
    FitToText();
  return handled;
}

TSmtpForm::~TSmtpForm() {
  // The settings are saved only here, when the dialog is destroyed, not when Ok is clicked.
  FormDestroy();
}

void TSmtpForm::FormCreate() {
  LoadFormConfig();
}

void TSmtpForm::FormDestroy() {
  // A failed save is shown; the program still ends.
  ErrorReport::Guard([this] { SaveFormConfig(); });
}

PersistedControls TSmtpForm::Persisted() const {
  return PersistedControls{
      {EditSMTPIP, EditSMTPUser, EditSMTPPwd, EditSMTPPort, UpDownSMTPPort, EditMailFrom,
       ComboBoxSMTPSecurity},
      EditSMTPPwd,
      25};
}

void TSmtpForm::LoadFormConfig() {
  const IniFile file(settingsFile_);
  {
    // The stored choice stands, whatever the stored port.
    const QScopedValueRollback loading(loading_, true);
    LoadValueControls(file, Persisted());
  }
  // Settings from before the choice existed spoke TLS from the start on port 465.
  if (file.ReadInteger(SettingsSection, "ComboBoxSMTPSecurity", -1) == -1 &&
      UpDownSMTPPort->Position() == ImplicitTlsPort)
    ComboBoxSMTPSecurity->setCurrentIndex(static_cast<int>(SmtpSecurity::TlsFromStart));
  // securityPort_ is the port that the current security choice belongs to; EditSMTPPortChange
  // compares new ports against it.
  securityPort_ = UpDownSMTPPort->Position();
  // A missing key gives an empty list, and value() then yields empty strings, so no host is
  // trusted.
  const QStringList trusted = QString::fromUtf8(
      file.ReadString(SettingsSection, TrustedCertificateKey, {})).split(u' ', Qt::SkipEmptyParts);
  trustedHost_ = trusted.value(0);
  trustedFingerprint_ = trusted.value(1);
}

void TSmtpForm::SaveFormConfig() {
  IniFile file(settingsFile_);
  SaveControls(file, Persisted());
  // With no trusted host, an empty value is written in place of "host fingerprint".
  file.WriteString(SettingsSection, TrustedCertificateKey,
                   trustedHost_.isEmpty() ? QByteArray()
                                          : (trustedHost_ + u' ' + trustedFingerprint_).toUtf8());
  file.UpdateFile();
}

SmtpSecurity TSmtpForm::Security() const {
  const int index = ComboBoxSMTPSecurity->currentIndex();
  // An empty combo box reports -1, which falls back to STARTTLS when offered.
  return index < 0 ? SmtpSecurity::StartTlsWhenOffered : static_cast<SmtpSecurity>(index);
}

std::string TSmtpForm::TrustedFingerprint(const QString& host) const {
  // Host names compare without case, as DNS compares them.
  return host.compare(trustedHost_, Qt::CaseInsensitive) == 0 ? trustedFingerprint_.toStdString()
                                                              : std::string();
}

SmtpAccount TSmtpForm::Account() const {
  const QString host = EditSMTPIP->text();
  return {host.toStdString(),
          UpDownSMTPPort->Position(),
          EditSMTPUser->text().toStdString(),
          EditSMTPPwd->text().toStdString(),
          Security(),
          TrustedFingerprint(host)};
}

void TSmtpForm::EditSMTPPortChange() {
  const int port = UpDownSMTPPort->Position();
  // For example, with securityPort_ 465 and TLS from the start, a change to 587 switches to
  // STARTTLS when offered. With a security chosen by hand on port 25, a change to 587 keeps it.
  if (loading_ || port == securityPort_)
    return;
  // Port 465 speaks TLS from the first byte; leaving it for another port (587, 25) leaves that
  // choice too, which another port would not answer.
  if (port == ImplicitTlsPort)
    ComboBoxSMTPSecurity->setCurrentIndex(static_cast<int>(SmtpSecurity::TlsFromStart));
  else if (securityPort_ == ImplicitTlsPort && Security() == SmtpSecurity::TlsFromStart)
    ComboBoxSMTPSecurity->setCurrentIndex(static_cast<int>(SmtpSecurity::StartTlsWhenOffered));
  securityPort_ = port;
}

void TSmtpForm::ButtonTestClick() {
  // While a test runs, the same button cancels it, and its outcome never reaches TestDone.
  if (check_.Running()) {
    check_.Cancel();
    ShowTestRunning(false);
    LabelTestOutcome->setText(tr("Test cancelled"));
    return;
  }
  const QString host = EditSMTPIP->text();
  // Account is read at this moment, so editing the fields during a test does not affect it.
  check_.Start(Account());
  ShowTestRunning(true);
  LabelTestOutcome->setText(tr("Testing ") + host + QStringLiteral("..."));
}

void TSmtpForm::ShowTestRunning(bool running) {
  ButtonTest->setText(running ? tr("Cancel") : tr("Test"));
}

void TSmtpForm::TestDone(const SmtpCheck::Outcome& outcome) {
  ShowTestRunning(false);
  LabelTestOutcome->setText(outcome.text);
  if (!outcome.untrusted)
    return;
  // The certificate is copied so the answer's callback keeps its own copy after the outcome is
  // gone.
  const SmtpCheck::Certificate certificate = *outcome.untrusted;
  // question_ is kept so closeEvent can close a question that is still open.
  question_ = AskQuestion(this, windowTitle(), outcome.text, certificate.details,
                          [this, certificate](bool trusted) {
                            if (!trusted)
                              return;
                            trustedHost_ = certificate.host;
                            trustedFingerprint_ = certificate.fingerprint;
                            // The repeated test reads Account again, which now carries the
                            // fingerprint just trusted.
                            ButtonTestClick();  // again, now with the certificate trusted
                          });
}

void TSmtpForm::ButtonOkClick() {
  // Ok only closes the dialog; the values are saved when the dialog is destroyed.
  close();
}

void TSmtpForm::keyPressEvent(QKeyEvent* event) {
  // No button of this dialog answers Enter or Esc.
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void TSmtpForm::closeEvent(QCloseEvent* event) {
  // A test does not outlive the dialog's showing, nor does its question: closing answers No.
  if (check_.Running())
    ButtonTestClick();
  // Closing the question counts as a No, so the certificate is not trusted.
  if (question_)
    question_->close();
  QDialog::closeEvent(event);
}

void TSmtpForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus is placed only on the first showing; later showings keep the field the user left.
  if (!shownBefore_) {
    shownBefore_ = true;
    EditMailFrom->setFocus();
  }
}

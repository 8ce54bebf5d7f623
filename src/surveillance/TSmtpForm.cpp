#include "TSmtpForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "ControlSettings.h"
#include "DigitKeyFilter.h"
#include "ErrorReport.h"
#include "IniFile.h"
#include "PasswordMask.h"
#include "PasswordValidator.h"
#include "QuestionBox.h"
#include "SettingsSection.h"
#include "UpDown.h"

namespace {

// The certificate trusted for the server: its host and fingerprint, separated by a blank.
constexpr char TrustedCertificateKey[] = "SMTPTrustedCertificate";
constexpr int ImplicitTlsPort = 465;

QLineEdit* MakeEdit(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  QFont bold = edit->font();
  bold.setBold(true);
  edit->setFont(bold);
  return edit;
}

}  // namespace

TSmtpForm::TSmtpForm(QString settingsFile, QWidget* parent)
    : QDialog(parent), settingsFile_(std::move(settingsFile)) {
  setObjectName(QStringLiteral("SmtpForm"));
  setWindowTitle(tr("SMTP Configuration"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Taller than the first version of the dialog: the security choice and the test have rows.
  setFixedSize(282, 262);

  EditMailFrom = MakeEdit(QStringLiteral("EditMailFrom"), this);
  EditSMTPIP = MakeEdit(QStringLiteral("EditSMTPIP"), this);
  EditSMTPPort = MakeEdit(QStringLiteral("EditSMTPPort"), this);
  EditSMTPPort->setFixedWidth(56);
  UpDownSMTPPort = new UpDown(EditSMTPPort, 1, 9999, true, this);
  UpDownSMTPPort->setObjectName(QStringLiteral("UpDownSMTPPort"));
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
  ButtonOk->setAutoDefault(false);
  ButtonOk->setDefault(false);
  // In the order of SmtpSecurity.
  ComboBoxSMTPSecurity = new QComboBox(this);
  ComboBoxSMTPSecurity->setObjectName(QStringLiteral("ComboBoxSMTPSecurity"));
  ComboBoxSMTPSecurity->addItems({tr("STARTTLS when offered"),
                                  tr("STARTTLS required"),
                                  tr("TLS from the start"), tr("None")});
  ButtonTest = new QPushButton(tr("Test"), this);
  ButtonTest->setObjectName(QStringLiteral("ButtonTest"));
  ButtonTest->setFont(bold);
  ButtonTest->setAutoDefault(false);
  LabelTestOutcome = new QLabel(this);
  LabelTestOutcome->setObjectName(QStringLiteral("LabelTestOutcome"));
  LabelTestOutcome->setWordWrap(true);
  LabelTestOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);

  EditSMTPPort->installEventFilter(new DigitKeyFilter(this));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Mail from :"), this), 0, 0);
  grid->addWidget(EditMailFrom, 0, 1, 1, 3);
  grid->addWidget(new QLabel(tr("Server IP :"), this), 1, 0);
  grid->addWidget(EditSMTPIP, 1, 1);
  grid->addWidget(EditSMTPPort, 1, 2);
  grid->addWidget(UpDownSMTPPort, 1, 3);
  grid->addWidget(new QLabel(tr("Security :"), this), 2, 0);
  grid->addWidget(ComboBoxSMTPSecurity, 2, 1, 1, 3);
  grid->addWidget(new QLabel(tr("Login :"), this), 3, 0);
  grid->addWidget(EditSMTPUser, 3, 1, 1, 3);
  grid->addWidget(new QLabel(tr("Password :"), this), 4, 0);
  grid->addWidget(EditSMTPPwd, 4, 1, 1, 3);
  grid->addWidget(ButtonOk, 5, 1);
  grid->addWidget(ButtonTest, 5, 2, 1, 2);
  grid->addWidget(LabelTestOutcome, 6, 0, 1, 4);
  grid->setRowStretch(6, 1);

  setTabOrder(EditSMTPIP, EditSMTPUser);
  setTabOrder(EditSMTPUser, EditSMTPPwd);
  setTabOrder(EditSMTPPwd, EditSMTPPort);
  setTabOrder(EditSMTPPort, UpDownSMTPPort);
  setTabOrder(UpDownSMTPPort, ComboBoxSMTPSecurity);
  setTabOrder(ComboBoxSMTPSecurity, ButtonOk);
  setTabOrder(ButtonOk, ButtonTest);
  setTabOrder(ButtonTest, EditMailFrom);

  connect(ButtonOk, &QPushButton::clicked, this, &TSmtpForm::ButtonOkClick);
  connect(ButtonTest, &QPushButton::clicked, this,
          ErrorReport::Guarded([this] { ButtonTestClick(); }));
  connect(EditSMTPPort, &QLineEdit::textChanged, this, &TSmtpForm::EditSMTPPortChange);
  ErrorReport::Guard([this] { FormCreate(); });
}

TSmtpForm::~TSmtpForm() {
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
  LoadValueControls(file, Persisted());
  // Settings from before the choice existed spoke TLS from the start on port 465.
  if (file.ReadInteger(SettingsSection, "ComboBoxSMTPSecurity", -1) == -1)
    EditSMTPPortChange();
  const QStringList trusted = QString::fromUtf8(
      file.ReadString(SettingsSection, TrustedCertificateKey, {})).split(u' ', Qt::SkipEmptyParts);
  trustedHost_ = trusted.value(0);
  trustedFingerprint_ = trusted.value(1);
}

void TSmtpForm::SaveFormConfig() {
  IniFile file(settingsFile_);
  SaveControls(file, Persisted());
  file.WriteString(SettingsSection, TrustedCertificateKey,
                   trustedHost_.isEmpty() ? QByteArray()
                                          : (trustedHost_ + u' ' + trustedFingerprint_).toUtf8());
  file.UpdateFile();
}

SmtpSecurity TSmtpForm::Security() const {
  const int index = ComboBoxSMTPSecurity->currentIndex();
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
  if (UpDownSMTPPort->Position() == ImplicitTlsPort)
    ComboBoxSMTPSecurity->setCurrentIndex(static_cast<int>(SmtpSecurity::TlsFromStart));
}

void TSmtpForm::ButtonTestClick() {
  if (check_.Running()) {
    check_.Cancel();
    ShowTestRunning(false);
    LabelTestOutcome->setText(tr("Test cancelled"));
    return;
  }
  const QString host = EditSMTPIP->text();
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
  const SmtpCheck::Certificate certificate = *outcome.untrusted;
  question_ = AskQuestion(this, windowTitle(), outcome.text, certificate.details,
                          [this, certificate](bool trusted) {
                            if (!trusted)
                              return;
                            trustedHost_ = certificate.host;
                            trustedFingerprint_ = certificate.fingerprint;
                            ButtonTestClick();  // again, now with the certificate trusted
                          });
}

void TSmtpForm::ButtonOkClick() {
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
  if (question_)
    question_->close();
  QDialog::closeEvent(event);
}

void TSmtpForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shownBefore_) {
    shownBefore_ = true;
    EditMailFrom->setFocus();
  }
}

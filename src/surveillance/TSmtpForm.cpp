#include "TSmtpForm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ControlSettings.h"
#include "DigitKeyFilter.h"
#include "ErrorReport.h"
#include "IniFile.h"
#include "PasswordMask.h"
#include "PasswordValidator.h"
#include "UpDown.h"

namespace {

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
  setWindowTitle(QStringLiteral("SMTP Configuration"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(282, 169);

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
  ButtonOk = new QPushButton(QStringLiteral("Ok"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  QFont bold = ButtonOk->font();
  bold.setBold(true);
  ButtonOk->setFont(bold);
  ButtonOk->setAutoDefault(false);
  ButtonOk->setDefault(false);

  EditSMTPPort->installEventFilter(new DigitKeyFilter(this));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Mail from :"), this), 0, 0);
  grid->addWidget(EditMailFrom, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Server IP :"), this), 1, 0);
  grid->addWidget(EditSMTPIP, 1, 1);
  grid->addWidget(EditSMTPPort, 1, 2);
  grid->addWidget(UpDownSMTPPort, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Login :"), this), 2, 0);
  grid->addWidget(EditSMTPUser, 2, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Password :"), this), 3, 0);
  grid->addWidget(EditSMTPPwd, 3, 1, 1, 3);
  grid->addWidget(ButtonOk, 4, 1);

  setTabOrder(EditSMTPIP, EditSMTPUser);
  setTabOrder(EditSMTPUser, EditSMTPPwd);
  setTabOrder(EditSMTPPwd, EditSMTPPort);
  setTabOrder(EditSMTPPort, UpDownSMTPPort);
  setTabOrder(UpDownSMTPPort, ButtonOk);
  setTabOrder(ButtonOk, EditMailFrom);

  connect(ButtonOk, &QPushButton::clicked, this, &TSmtpForm::ButtonOkClick);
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
      {EditSMTPIP, EditSMTPUser, EditSMTPPwd, EditSMTPPort, UpDownSMTPPort, EditMailFrom},
      EditSMTPPwd,
      25};
}

void TSmtpForm::LoadFormConfig() {
  LoadValueControls(IniFile(settingsFile_), Persisted());
}

void TSmtpForm::SaveFormConfig() {
  IniFile file(settingsFile_);
  SaveControls(file, Persisted());
  file.UpdateFile();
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

void TSmtpForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shownBefore_) {
    shownBefore_ = true;
    EditMailFrom->setFocus();
  }
}

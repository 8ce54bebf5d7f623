#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class UpDown;

// The SMTP settings dialog: sender, server, port and login of the notification mail.
class TSmtpForm : public QDialog {
  Q_OBJECT
public:
  explicit TSmtpForm(QWidget* parent = nullptr);

  QLineEdit* EditMailFrom;
  QLineEdit* EditSMTPIP;
  QLineEdit* EditSMTPPort;
  UpDown* UpDownSMTPPort;
  QLineEdit* EditSMTPUser;
  QLineEdit* EditSMTPPwd;
  QPushButton* ButtonOk;

  void ButtonOkClick();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  bool shownBefore_ = false;
};

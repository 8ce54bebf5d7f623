#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class UpDown;
struct PersistedControls;

// The SMTP settings dialog: sender, server, port and login of the notification mail.
class TSmtpForm : public QDialog {
  Q_OBJECT
public:
  // Loads its fields from the settings file now and saves them when destroyed.
  explicit TSmtpForm(QString settingsFile, QWidget* parent = nullptr);
  ~TSmtpForm() override;

  QLineEdit* EditMailFrom;
  QLineEdit* EditSMTPIP;
  QLineEdit* EditSMTPPort;
  UpDown* UpDownSMTPPort;
  QLineEdit* EditSMTPUser;
  QLineEdit* EditSMTPPwd;
  QPushButton* ButtonOk;

  void FormCreate();
  void FormDestroy();
  void LoadFormConfig();
  void SaveFormConfig();
  void ButtonOkClick();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  PersistedControls Persisted() const;

  QString settingsFile_;
  bool shownBefore_ = false;
};

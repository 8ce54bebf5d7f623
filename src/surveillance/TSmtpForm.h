#pragma once

#include <QDialog>
#include <QPointer>
#include <string>

#include "SmtpCheck.h"
#include "SmtpClient.h"

class QMessageBox;

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;
struct PersistedControls;

// The SMTP settings dialog: sender, server, port, security and login of the notification mail,
// a test of them, and the certificate the user trusted for the server.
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
  QComboBox* ComboBoxSMTPSecurity;
  QPushButton* ButtonOk;
  QPushButton* ButtonTest;
  QLabel* LabelTestOutcome;

  SmtpSecurity Security() const;
  // The fingerprint of the certificate the user trusted for this host; empty when none.
  std::string TrustedFingerprint(const QString& host) const;
  // The server, login and security as the dialog's fields say now.
  SmtpAccount Account() const;

  void FormCreate();
  void FormDestroy();
  void LoadFormConfig();
  void SaveFormConfig();
  void ButtonOkClick();
  // Tests the dialog's current values, or cancels the test under way.
  void ButtonTestClick();

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  PersistedControls Persisted() const;
  void EditSMTPPortChange();
  // Fixed at its design size, or larger where the font or the text needs it.
  void FitToText();
  void TestDone(const SmtpCheck::Outcome& outcome);
  void ShowTestRunning(bool running);

  QString settingsFile_;
  bool shownBefore_ = false;
  // The port the security choice last followed.
  int securityPort_ = 25;
  bool loading_ = false;
  // One certificate trusted by the user, with the host it was trusted for.
  QString trustedHost_;
  QString trustedFingerprint_;
  QPointer<QMessageBox> question_;
  SmtpCheck check_{this, [this](const SmtpCheck::Outcome& outcome) { TestDone(outcome); }};
};

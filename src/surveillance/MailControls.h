#pragma once

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;

// The main window's controls that the notification mail reads and drives.
struct MailControls {
  QCheckBox* CheckBoxSurvEmail;
  QLineEdit* EditSurvMailTo;
  QPushButton* SpeedButtonSurvCFG;
  QTimer* TimerNoNewMail;
};

#pragma once

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The main window's controls that the notification mail reads and drives.
struct MailControls {
  QCheckBox* CheckBoxSurvEmail;
  QLineEdit* EditSurvMailTo;
  QPushButton* SpeedButtonSurvCFG;
  QTimer* TimerNoNewMail;
  QLabel* LabelLastMail;  // "Last mail ..." after each send
};

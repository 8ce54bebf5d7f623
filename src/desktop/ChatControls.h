#pragma once

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The main window's controls that the chat announcement reads and drives.
struct ChatControls {
  QGroupBox* GroupBoxIrc;
  QLineEdit* EditIrcAc;
  QPushButton* ButtonIrcAc;
  QCheckBox* CheckBoxOnline;
  QLineEdit* EditRetry;
};

#pragma once

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;
class UpDown;

// The main window's controls that going online and the upload cycle read and write.
struct PublishControls {
  QCheckBox* CheckBoxOnline;
  QGroupBox* GroupBoxFTP;
  QLineEdit* EditFTPHost;
  QLineEdit* EditPort;
  UpDown* UpDownPort;
  QLineEdit* EditFTPUser;
  QLineEdit* EditFTPPasswd;
  QLineEdit* EditFTPPath;
  QLineEdit* EditFTPFilename;
  QCheckBox* CheckBoxPassive;
  QComboBox* ComboBoxFTPTls;
  UpDown* UpDownRetry;
  QLabel* LabelStatus;
  QTimer* TimerRetry;
  QTimer* TimerNoCon;
  QComboBox* ComboBoxProtocol;
  QLineEdit* EditS3Region;
  QLineEdit* EditSFTPKeyFile;
};

#pragma once

#include <QCoreApplication>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class UpDown;

// The controls and timers of the main window, built with their design state.
struct MainFormControls {
  Q_DECLARE_TR_FUNCTIONS(MainFormControls)

public:
  void BuildControls(QWidget* form);

  QTabWidget* PageControl;
  QWidget* TabSheetLorvex;
  QWidget* TabSheetOptions;
  QWidget* TabSheetExtra;

  QFrame* VideoCap;
  QComboBox* ComboBoxDriver;
  QPushButton* ButtonGrab;
  QPushButton* ButtonAbout;
  QGroupBox* GroupBoxMain;
  QCheckBox* CheckBoxOnline;
  QLineEdit* EditRetry;
  UpDown* UpDownRetry;
  QLabel* LabelStatus;
  QLabel* LabelLastStore;  // how the last store went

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
  // The protocol, the fields only some protocols have, and the labels that say what each field
  // means for the chosen one.
  QComboBox* ComboBoxProtocol;
  QLineEdit* EditS3Region;
  QLineEdit* EditSFTPKeyFile;
  QLabel* LabelFTPHost;
  QLabel* LabelFTPUser;
  QLabel* LabelFTPPasswd;
  QLabel* LabelFTPPath;
  QLabel* LabelFTPFilename;
  QLabel* LabelS3Region;
  QLabel* LabelSFTPKeyFile;
  QGroupBox* GroupBoxJpeg;
  QSlider* TrackBarBlur;
  QLabel* LabelBlurI;
  QSlider* TrackBarComp;
  QLabel* LabelCompI;
  QGroupBox* GroupBoxText;
  QCheckBox* CheckBoxDT;
  QCheckBox* CheckBoxATxt;
  QLineEdit* EditATxt;
  QComboBox* ComboBox_y;
  QComboBox* ComboBox_x;
  QPushButton* ButtonFnt;
  QPushButton* ButtonCl;

  QGroupBox* GroupBoxIrc;
  QLabel* Label8;
  QLineEdit* EditIrcAc;
  QPushButton* ButtonIrcAc;
  QGroupBox* GroupBoxSurv;
  QCheckBox* CheckBoxSurv;
  QLabel* Label17;
  QCheckBox* CheckBoxSurvSound;
  QLineEdit* EditSurvSoundPath;
  QToolButton* ButtonSurvSound;
  QCheckBox* CheckBoxSurvLocal;
  QLineEdit* EditSurvLocalPath;
  QToolButton* ButtonSurvLocalPath;
  QCheckBox* CheckBoxSurvEmail;
  QLineEdit* EditSurvMailTo;
  QPushButton* SpeedButtonSurvCFG;
  QLabel* LabelLastMail;  // the outcome of the last send
  QComboBox* ComboBoxSurvDetect;  // in the order of Detection
  QLineEdit* EditSurvMinArea;     // the smallest moving area that counts, in %
  QPushButton* ButtonSurvIgnore;

  QTimer* TimerRetry;
  QTimer* TimerNoCon;
  QTimer* TimerTrayIcon;
  QTimer* TimerSurv;
  QTimer* TimerNoNewMail;

private:
  void BuildLorvexPage(QWidget* page);
  void BuildOptionsPage(QWidget* page);
  void BuildExtraPage(QWidget* page);
  void BuildDetectionRows(QGridLayout* surv);
  void BuildTimers(QWidget* form);
  void NameUnlabelledControls();
};

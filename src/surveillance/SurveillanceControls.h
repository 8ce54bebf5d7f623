#pragma once

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTimer;

// The main window's controls that the surveillance monitor reads and drives.
struct SurveillanceControls {
  QCheckBox* CheckBoxSurv;
  QCheckBox* CheckBoxSurvSound;
  QLineEdit* EditSurvSoundPath;
  QCheckBox* CheckBoxSurvLocal;
  QLineEdit* EditSurvLocalPath;
  QCheckBox* CheckBoxSurvEmail;
  QTimer* TimerSurv;
  QComboBox* ComboBoxSurvDetect;
  QLineEdit* EditSurvMinArea;
};

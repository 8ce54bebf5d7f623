#pragma once

#include <QString>

#include <QList>

#include "ColorValue.h"
#include "NetworkCamera.h"
#include "PublishState.h"
#include "SurveillanceState.h"

// What the main window keeps besides its controls, shared by the program's parts. Touched on the
// user-interface thread only.
struct MainState : PublishState, SurveillanceState {
  QString CaptureFile;
  // The chosen camera's name; null when the settings file has none (it then knows the camera by
  // its place in the list only).
  QString CaptureDeviceName;
  QList<NetworkCamera> NetworkCameras;
  TextFont CaptionFont;
  ColorValue BandColor = ColorBlack;
  QString CaptionText;
  bool StartVisible = true;
};

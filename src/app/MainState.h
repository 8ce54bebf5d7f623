#pragma once

#include <QString>
#include <cstdint>

#include "ColorValue.h"

// What the main window keeps besides its controls, shared by the program's parts. Touched on the
// user-interface thread only.
struct MainState {
  QString TempDir;
  QString UploadFile;
  QString CaptureFile;
  TextFont CaptionFont;
  ColorValue BandColor = ColorBlack;
  QString CaptionText;
  QString OnlineSinceText;
  std::int32_t UploadCount = 0;
  std::uint32_t UploadedBytes = 0;
  std::int32_t OnlineCount = 0;
  std::int32_t NoConnectionRetries = 0;
  bool StartVisible = true;
};

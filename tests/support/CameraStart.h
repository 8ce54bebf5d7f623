#pragma once

#include <QTest>

#include "GstCapture.h"

// Starts the camera and waits, as the window does not, for its first frame or its loss.
inline void StartAndWait(GstCapture& capture) {
  capture.StartVideoPreview();
  // Which of them came, if any, is for the test to check.
  static_cast<void>(
      QTest::qWaitFor([&] { return capture.Connected() || !capture.Notice().isEmpty(); }, 10000));
}

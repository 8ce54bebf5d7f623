#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "GstCapture.h"

// The PipeWire test camera that scripts/virtual-camera.sh starts for these tests.
TEST(VirtualCamera, IsListedPreviewedGrabbedAndSaved) {
  QWidget area;
  area.setFixedSize(352, 288);
  QTemporaryDir dir;
  GstCapture capture(&area);
  const QStringList drivers = capture.ListCaptureDrivers();
  const qsizetype index = drivers.indexOf(QStringLiteral("Lorvex Test Camera PipeWire"));
  ASSERT_GE(index, 0) << drivers.join(u',').toStdString();

  capture.SetSingleImageFile(dir.path() + QStringLiteral("/Capture.bmp"));
  capture.SetDriverIndex(static_cast<int>(index));
  capture.StartVideoPreview();
  EXPECT_EQ(capture.Surface()->geometry(), QRect(0, 0, 352, 264));

  for (int grab = 0; grab < 3; ++grab) {
    ASSERT_TRUE(capture.GrabLiveFrame());
    ASSERT_TRUE(capture.SaveFrameToFile());
    const QImage frame(capture.SingleImageFile());
    EXPECT_EQ(frame.size(), QSize(640, 480));
  }
}

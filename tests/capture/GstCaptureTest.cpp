#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "GstCapture.h"

namespace {

CaptureDriver LaunchDriver(const QString& description, const char* launch) {
  return CaptureDriver{description, [launch] {
                         GError* error = nullptr;
                         GstElement* element = gst_parse_bin_from_description(launch, TRUE, &error);
                         g_clear_error(&error);
                         return element;
                       }};
}

// A deterministic picture: one colour, blue 0xC0, green 0x80, red 0x40.
CaptureDriver SolidColour() {
  return LaunchDriver(QStringLiteral("Test pattern 1.22"),
                      "videotestsrc is-live=true pattern=solid-color foreground-color=0xFF4080C0");
}

class GstCaptureTest : public testing::Test {
protected:
  void SetUp() override { area.setFixedSize(352, 288); }

  QString CaptureFile() const { return dir.path() + QStringLiteral("/Capture.bmp"); }

  QWidget area;
  QTemporaryDir dir;
};

}  // namespace

TEST_F(GstCaptureTest, FramesFlowFromTheSourceIntoTheCaptureFile) {
  GstCapture capture(&area, [] { return QList<CaptureDriver>{SolidColour()}; });
  EXPECT_EQ(capture.ListCaptureDrivers(), QStringList{QStringLiteral("Test pattern 1.22")});
  capture.SetSingleImageFile(CaptureFile());
  capture.SetDriverIndex(0);
  capture.StartVideoPreview();
  ASSERT_TRUE(capture.Connected());
  EXPECT_EQ(capture.Surface()->geometry(), QRect(0, 0, 352, 264));  // 640 x 480 fitted

  ASSERT_TRUE(capture.GrabLiveFrame());
  ASSERT_TRUE(capture.SaveFrameToFile());
  const QImage frame(CaptureFile());
  ASSERT_EQ(frame.size(), QSize(640, 480));
  for (const QPoint at : {QPoint(0, 0), QPoint(639, 479), QPoint(320, 240)}) {
    const QColor colour = frame.pixelColor(at);
    EXPECT_NEAR(colour.red(), 0x40, 3);
    EXPECT_NEAR(colour.green(), 0x80, 3);
    EXPECT_NEAR(colour.blue(), 0xC0, 3);
  }
}

TEST_F(GstCaptureTest, SelectingTheSameDriverKeepsTheConnection) {
  GstCapture capture(&area, [] { return QList<CaptureDriver>{SolidColour()}; });
  capture.ListCaptureDrivers();
  capture.SetDriverIndex(0);
  capture.StartVideoPreview();
  QWidget* surface = capture.Surface();
  capture.SetDriverIndex(0);
  EXPECT_TRUE(capture.Connected());
  EXPECT_EQ(capture.Surface(), surface);
  capture.StartVideoPreview();  // already running: nothing happens
  EXPECT_EQ(capture.Surface(), surface);

  capture.SetDriverIndex(1);  // no driver at 1
  EXPECT_EQ(capture.DriverIndex(), -1);
  EXPECT_FALSE(capture.Connected());
  EXPECT_EQ(capture.Surface(), nullptr);
}

TEST_F(GstCaptureTest, WithoutADriverNothingIsWritten) {
  GstCapture capture(&area, [] { return QList<CaptureDriver>{}; });
  EXPECT_TRUE(capture.ListCaptureDrivers().isEmpty());
  capture.SetSingleImageFile(CaptureFile());
  {
    QFile earlier(CaptureFile());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
  }
  capture.SetDriverIndex(-1);
  try {
    capture.StartVideoPreview();
    FAIL() << "no error";
  } catch (const ENoDriverException& error) {
    EXPECT_STREQ(error.what(), "No capture driver selected");
  }
  EXPECT_FALSE(capture.GrabLiveFrame());
  EXPECT_FALSE(capture.SaveFrameToFile());
  QFile earlier(CaptureFile());
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "earlier");
}

TEST_F(GstCaptureTest, ADriverThatFailsOrStaysSilentIsNotConnected) {
  GstCapture capture(&area, [] {
    return QList<CaptureDriver>{
        LaunchDriver(QStringLiteral("Broken"), "filesrc location=/nonexistent/camera"),
        LaunchDriver(QStringLiteral("Silent"), "appsrc is-live=true caps=video/x-raw,format=BGR,width=8,height=8,framerate=15/1")};
  });
  capture.ListCaptureDrivers();
  for (int index : {0, 1}) {
    capture.SetDriverIndex(index);
    EXPECT_THROW(capture.StartVideoPreview(), ENotConnectException) << index;
    EXPECT_FALSE(capture.Connected());
    EXPECT_EQ(capture.Surface(), nullptr);
    EXPECT_FALSE(capture.GrabLiveFrame());
  }
}

TEST_F(GstCaptureTest, ALongCaptureFilePathIsRefused) {
  GstCapture capture(&area, [] { return QList<CaptureDriver>{SolidColour()}; });
  capture.ListCaptureDrivers();
  capture.SetDriverIndex(0);
  capture.StartVideoPreview();
  const QString longPath = dir.path() + u'/' + QString(264 - dir.path().size(), u'a');
  ASSERT_EQ(longPath.size(), 265);
  capture.SetSingleImageFile(longPath);
  ASSERT_TRUE(capture.GrabLiveFrame());
  EXPECT_FALSE(capture.SaveFrameToFile());
  EXPECT_FALSE(QFile::exists(longPath));
}

/*
 * Tests of the GStreamer capture, driven only through its public calls against test sources built
 * from launch descriptions. Each test lists the drivers, picks one by index, starts the preview,
 * then grabs a frame and saves it, in that order. The fixture gives every test a 352x288 preview
 * area and a temporary directory for the capture file, and finds the preview surface in the area
 * by object name. FreezableSource lets a test stall, end or fail the running source, then watch
 * the capture report the loss, retry and connect again.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "GstCapture.h"

namespace {

// Each call of the factory parses the description into a new bin, with its unlinked pads ghosted
// so the bin has an output. The parse error is cleared and dropped. The lambda keeps only the
// pointer `launch`, so the text must outlive the driver, as string literals do.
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

// Fixed area size and a fresh temporary directory, so that the surface geometry and the capture
// file path are the same on every run.
class GstCaptureTest : public testing::Test {
protected:
  void SetUp() override { area.setFixedSize(352, 288); }

  QString CaptureFile() const { return dir.path() + QStringLiteral("/Capture.bmp"); }
  // Null once the capture has taken its surface away, which the tests use as the sign of a dropped
  // connection.
  QWidget* Surface() const { return area.findChild<QWidget*>(QStringLiteral("PreviewSurface")); }

  QWidget area;
  QTemporaryDir dir;
};

}  // namespace

// The saved file keeps the size of the source's frames, not the size of the preview area.
TEST_F(GstCaptureTest, FramesFlowFromTheSourceIntoTheCaptureFile) {
  GstCapture capture(&area, [] { return QList<CaptureDriver>{SolidColour()}; });
  EXPECT_EQ(capture.ListCaptureDrivers(), QStringList{QStringLiteral("Test pattern 1.22")});
  capture.SetSingleImageFile(CaptureFile());
  capture.SetDriverIndex(0);
  capture.StartVideoPreview();
  ASSERT_TRUE(capture.Connected());
  // Fitting 640x480 to a width of 352 scales it by 0.55, so the height is 480*0.55 = 264, placed
  // at the top left.
  EXPECT_EQ(Surface()->geometry(), QRect(0, 0, 352, 264));  // 640 x 480 fitted

  ASSERT_TRUE(capture.GrabLiveFrame());
  ASSERT_TRUE(capture.SaveFrameToFile());
  const QImage frame(CaptureFile());
  ASSERT_EQ(frame.size(), QSize(640, 480));
  // Both corners and the centre, so a cropped or shifted frame of the solid pattern would still
  // show up.
  for (const QPoint at : {QPoint(0, 0), QPoint(639, 479), QPoint(320, 240)}) {
    const QColor colour = frame.pixelColor(at);
    // A tolerance of 3 allows for rounding in the colour conversion.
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
  QWidget* surface = Surface();
  // Choosing the index that is already chosen keeps the same surface object, so the pipeline was
  // not built again.
  capture.SetDriverIndex(0);
  EXPECT_TRUE(capture.Connected());
  EXPECT_EQ(Surface(), surface);
  capture.StartVideoPreview();  // already running: nothing happens
  EXPECT_EQ(Surface(), surface);

  // An index past the end of the list leaves no driver chosen, disconnects, and takes the surface
  // away.
  capture.SetDriverIndex(1);  // no driver at 1
  EXPECT_EQ(capture.DriverIndex(), -1);
  EXPECT_FALSE(capture.Connected());
  EXPECT_EQ(Surface(), nullptr);
}

TEST_F(GstCaptureTest, WithoutADriverNothingIsWritten) {
  GstCapture capture(&area, [] { return QList<CaptureDriver>{}; });
  EXPECT_TRUE(capture.ListCaptureDrivers().isEmpty());
  capture.SetSingleImageFile(CaptureFile());
  {
    // A file written beforehand lets the test show that failed grabs and saves neither overwrite
    // nor delete it.
    QFile earlier(CaptureFile());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
  }
  capture.SetDriverIndex(-1);
  try {
    capture.StartVideoPreview();
    FAIL() << "no error";
  } catch (const ENoDriverException& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("No capture driver selected. "));
  }
  EXPECT_FALSE(capture.GrabLiveFrame());
  EXPECT_FALSE(capture.SaveFrameToFile());
  QFile earlier(CaptureFile());
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "earlier");
}

// Broken cannot open its file. Silent is an appsrc that nothing ever pushes to, so no frame
// arrives.
TEST_F(GstCaptureTest, ADriverThatFailsOrStaysSilentIsNotConnected) {
  GstCapture capture(&area, [] {
    return QList<CaptureDriver>{
        LaunchDriver(QStringLiteral("Broken"), "filesrc location=/nonexistent/camera"),
        LaunchDriver(QStringLiteral("Silent"), "appsrc is-live=true caps=video/x-raw,format=BGR,width=8,height=8,framerate=15/1")};
  });
  capture.ListCaptureDrivers();
  for (int index : {0, 1}) {
    capture.SetDriverIndex(index);
    // Both count as not connected, which is reported by throwing, and they leave no surface and no
    // frame.
    EXPECT_THROW(capture.StartVideoPreview(), ENotConnectException) << index;
    EXPECT_FALSE(capture.Connected());
    EXPECT_EQ(Surface(), nullptr);
    EXPECT_FALSE(capture.GrabLiveFrame());
  }
}

TEST_F(GstCaptureTest, ALongCaptureFilePathIsRefused) {
  GstCapture capture(&area, [] { return QList<CaptureDriver>{SolidColour()}; });
  capture.ListCaptureDrivers();
  capture.SetDriverIndex(0);
  capture.StartVideoPreview();
  // Its length is dir.path().size() + 1 + (264 - dir.path().size()) = 265 characters, whatever the
  // temporary directory is.
  const QString longPath = dir.path() + u'/' + QString(264 - dir.path().size(), u'a');
  ASSERT_EQ(longPath.size(), 265);
  capture.SetSingleImageFile(longPath);
  // The grab still succeeds, so the refusal comes from saving alone.
  ASSERT_TRUE(capture.GrabLiveFrame());
  EXPECT_FALSE(capture.SaveFrameToFile());
  EXPECT_FALSE(QFile::exists(longPath));
}

namespace {

// A live test pattern behind a valve: while `frozen` is set, each new source sends no frame, as
// a stalled camera does, and the test can stop or break the running one.
class FreezableSource {
public:
  // Every time the capture builds the source, the factory records the new bin, applies `frozen` to
  // its valve before handing it over, and counts it in `made`.
  CaptureDriver Driver() {
    return CaptureDriver{QStringLiteral("Freezable 1.0"), [this] {
                           GError* error = nullptr;
                           GstElement* bin = gst_parse_bin_from_description(
                               "videotestsrc is-live=true ! valve name=valve", TRUE, &error);
                           g_clear_error(&error);
                           running = bin;
                           Valve(frozen);
                           ++made;
                           return bin;
                         }};
  }

  // Opens or closes the running source's valve.
  void Valve(bool drop) {
    // Needs `running` to be set, which means the factory has run at least once.
    GstElement* valve = gst_bin_get_by_name(GST_BIN(running), "valve");
    g_object_set(valve, "drop", drop ? TRUE : FALSE, nullptr);
    gst_object_unref(valve);
  }

  // Read by each new source, so retries that run after a loss also stay silent.
  bool frozen = false;
  // Number of sources built so far: the first start plus one for every retry.
  int made = 0;
  GstElement* running = nullptr;
};

}  // namespace

// A frozen stream, one that ends and one that fails: each is seen as lost, grabs and saves answer
// no while it lasts, the area says why, and the camera comes back by itself once it sends again.
TEST_F(GstCaptureTest, ALostCameraIsShownNeverGrabbedAndComesBackByItself) {
  // One way to lose the camera, and the reason the notice should then give.
  struct Case {
    const char* name;
    std::function<void(FreezableSource&)> lose;
    QString reason;
  };
  const Case cases[] = {
      {"frozen", [](FreezableSource& source) { source.Valve(true); },
       QStringLiteral("the camera sends no frames")},
      {"ended",
       [](FreezableSource& source) { gst_element_send_event(source.running, gst_event_new_eos()); },
       QStringLiteral("the stream ended")},
      {"failed",
       [](FreezableSource& source) {
         // The message text becomes the reason shown in the notice.
         GError* error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ,
                                             "Device unplugged");
         gst_element_post_message(source.running,
                                  gst_message_new_error(GST_OBJECT(source.running), error, nullptr));
         g_error_free(error);
       },
       QStringLiteral("Device unplugged")},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    FreezableSource source;
    GstCapture capture(&area, [&] { return QList<CaptureDriver>{source.Driver()}; });
    QStringList notices;
    // Collects every notice, to check that a loss emits exactly one and a recovery emits an empty
    // one.
    QObject::connect(&capture, &GstCapture::NoticeChanged,
                     [&](const QString& notice) { notices << notice; });
    capture.ListCaptureDrivers();
    capture.SetSingleImageFile(CaptureFile());
    capture.SetDriverIndex(0);
    capture.StartVideoPreview();
    ASSERT_TRUE(capture.GrabLiveFrame());
    ASSERT_TRUE(capture.SaveFrameToFile());
    // Removed so that a later save made while the camera is lost would show up as a file that
    // exists again.
    QFile::remove(CaptureFile());

    // Set before the loss, so the sources that retries build also send nothing.
    source.frozen = true;  // retries find a camera that sends nothing yet
    test.lose(source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture.Notice().isEmpty(); }, 5000));
    const QString notice = QStringLiteral("No picture from Freezable 1.0: ") + test.reason;
    EXPECT_EQ(capture.Notice(), notice);
    EXPECT_EQ(notices, QStringList{notice});
    auto* label = area.findChild<QLabel*>(QStringLiteral("PictureNotice"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisibleTo(&area));
    EXPECT_EQ(label->text(), notice);
    EXPECT_EQ(label->geometry(), area.rect());
    EXPECT_FALSE(capture.Connected());
    EXPECT_FALSE(capture.GrabLiveFrame());
    EXPECT_FALSE(capture.SaveFrameToFile());
    EXPECT_FALSE(QFile::exists(CaptureFile()));
    // Losing the camera keeps it chosen, so retries go to the same driver.
    EXPECT_EQ(capture.DriverIndex(), 0);

    // A retry that gets no frame either leaves it lost; one that does brings it back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.made >= 2; }, 10000));
    EXPECT_FALSE(capture.Connected());
    // Clearing the flag opens future sources, and opening the valve releases the one that is
    // running now, whichever of the two the capture is waiting on.
    source.frozen = false;
    source.Valve(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.Connected(); }, 20000));
    EXPECT_TRUE(capture.Notice().isEmpty());
    EXPECT_EQ(notices.last(), QString());
    EXPECT_FALSE(label->isVisibleTo(&area));
    ASSERT_NE(Surface(), nullptr);
    EXPECT_TRUE(Surface()->isVisibleTo(&area));
    ASSERT_TRUE(capture.GrabLiveFrame());
    ASSERT_TRUE(capture.SaveFrameToFile());
    EXPECT_EQ(QImage(CaptureFile()).size(), QSize(640, 480));
  }
}

// A grabbed frame that has grown older than the limit is not written out.
TEST_F(GstCaptureTest, AGrabbedFrameOlderThanTheLimitIsNotSaved) {
  FreezableSource source;
  GstCapture capture(&area, [&] { return QList<CaptureDriver>{source.Driver()}; });
  capture.ListCaptureDrivers();
  capture.SetSingleImageFile(CaptureFile());
  capture.SetDriverIndex(0);
  capture.StartVideoPreview();
  ASSERT_TRUE(capture.GrabLiveFrame());
  // The 300 ms margin gets past MaxFrameAge on a slow machine, while the source keeps running, so
  // the refusal comes from the frame's age and not from a lost camera.
  QTest::qWait(static_cast<int>(GstCapture::MaxFrameAge.count()) + 300);
  EXPECT_FALSE(capture.SaveFrameToFile());
  EXPECT_FALSE(QFile::exists(CaptureFile()));
}

// The chosen camera keeps its place by name when the list changes around it.
TEST_F(GstCaptureTest, TheChosenCameraIsKeptByName) {
  // "Other 1.0" is chosen at index 1. With the first driver gone it moves to 0, with an empty list
  // no driver is chosen (-1), and once listed again it is found at 1. The name is remembered even
  // while the camera is missing.
  QList<CaptureDriver> listed{SolidColour(), LaunchDriver(QStringLiteral("Other 1.0"),
                                                          "videotestsrc is-live=true")};
  GstCapture capture(&area, [&] { return listed; });
  capture.ListCaptureDrivers();
  capture.SetDriverIndex(1);
  listed.removeFirst();
  EXPECT_EQ(capture.ListCaptureDrivers(), QStringList{QStringLiteral("Other 1.0")});
  EXPECT_EQ(capture.DriverIndex(), 0);
  listed.clear();
  capture.ListCaptureDrivers();
  EXPECT_EQ(capture.DriverIndex(), -1);
  listed = {SolidColour(), LaunchDriver(QStringLiteral("Other 1.0"), "videotestsrc is-live=true")};
  capture.ListCaptureDrivers();
  EXPECT_EQ(capture.DriverIndex(), 1);
}

// When the list changes the capture announces it with the chosen camera's new place, and a lost
// chosen camera that is listed again is tried at once, not when its spaced retry comes.
TEST_F(GstCaptureTest, AChosenCameraListedAgainIsTriedAtOnce) {
  FreezableSource source;
  const CaptureDriver other = LaunchDriver(QStringLiteral("Other 1.0"), "videotestsrc is-live=true");
  QList<CaptureDriver> listed{other, source.Driver()};
  // Counts calls to the lister. Retries list the drivers again, so each retry adds one.
  int probes = 0;
  GstCapture capture(&area, [&] {
    ++probes;
    return listed;
  });
  QList<QStringList> announced;
  QObject::connect(&capture, &GstCapture::DriversChanged,
                   [&](const QStringList& descriptions) { announced << descriptions; });
  capture.ListCaptureDrivers();
  capture.SetSingleImageFile(CaptureFile());
  capture.SetDriverIndex(1);
  capture.StartVideoPreview();

  listed = {other};  // unplugged: its stream fails and it is no longer listed
  // The chosen camera is missing from the new list, so the capture announces the list without it
  // and the index becomes -1.
  capture.DeviceListChanged();
  EXPECT_EQ(announced, QList<QStringList>{{QStringLiteral("Other 1.0")}});
  EXPECT_EQ(capture.DriverIndex(), -1);
  GError* error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "Gone");
  gst_element_post_message(source.running,
                           gst_message_new_error(GST_OBJECT(source.running), error, nullptr));
  g_error_free(error);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !capture.Notice().isEmpty(); }, 5000));
  // Retries after 1 and 2 s find it missing; the next one would come 4 s later.
  const int lostAt = probes;
  // Two more listings after the loss are the retries at 1 and 2 s. The notice then says the camera
  // is not connected rather than giving the stream error.
  ASSERT_TRUE(QTest::qWaitFor([&] { return probes >= lostAt + 2; }, 10000));
  EXPECT_EQ(capture.Notice(),
            QStringLiteral("No picture from Freezable 1.0: not connected"));

  listed = {source.Driver(), other};  // plugged back, now first in the list
  const int madeBefore = source.made;
  capture.DeviceListChanged();
  EXPECT_EQ(announced.last(),
            (QStringList{QStringLiteral("Freezable 1.0"), QStringLiteral("Other 1.0")}));
  EXPECT_EQ(capture.DriverIndex(), 0);
  // Three seconds is less than the 4 s left before the next spaced retry, so connecting within
  // that time shows it was tried at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return capture.Connected(); }, 3000));
  // Exactly one new source built: the immediate try, with no extra retry.
  EXPECT_EQ(source.made, madeBefore + 1);
  ASSERT_TRUE(capture.GrabLiveFrame());
  ASSERT_TRUE(capture.SaveFrameToFile());

  // A change while the picture runs leaves it running.
  capture.DeviceListChanged();
  EXPECT_TRUE(capture.Connected());
  // No new source is built, so the running pipeline was left alone.
  EXPECT_EQ(source.made, madeBefore + 1);
}

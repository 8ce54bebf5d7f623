#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "GstCapture.h"
#include "NetworkCameraDialog.h"
#include "TMainForm.h"
#include "NetworkCamera.h"
#include "ServerProcess.h"

namespace {

std::unique_ptr<ServerProcess> RtspServer(const QString& codec, int port = 0) {
  QStringList arguments{TestServersDir() + QStringLiteral("/rtsp_server.py"), codec};
  if (port != 0)
    arguments << QStringLiteral("--port") << QString::number(port);
  return std::make_unique<ServerProcess>(QStringLiteral("/usr/bin/python3"), arguments);
}

QString RtspUrl(const ServerProcess& server) {
  return QStringLiteral("rtsp://127.0.0.1:%1/cam").arg(server.Port());
}

// A recording of a moving picture at 10 frames a second, made by GStreamer itself.
QString RecordClip(const QTemporaryDir& dir, int frames = 20) {
  const QString file = dir.path() + QStringLiteral("/clip.mp4");
  QProcess launch;
  launch.start(QStringLiteral("gst-launch-1.0"),
               QStringLiteral("-q videotestsrc num-buffers=%2 pattern=ball ! "
                              "video/x-raw,width=320,height=240,framerate=10/1 ! x264enc ! "
                              "mp4mux ! filesink location=%1")
                   .arg(file)
                   .arg(frames)
                   .split(u' '));
  return launch.waitForFinished(60000) && launch.exitCode() == 0 ? file : QString();
}

class NetworkCameraTest : public testing::Test {
protected:
  void SetUp() override { area.setFixedSize(352, 288); }

  // A capture without local cameras, showing the one network camera.
  std::unique_ptr<GstCapture> Open(const NetworkCamera& camera) {
    auto capture = std::make_unique<GstCapture>(&area, [] { return QList<CaptureDriver>{}; });
    capture->SetNetworkCameras({camera});
    capture->SetSingleImageFile(dir.path() + QStringLiteral("/Capture.bmp"));
    capture->SetDriverName(camera.name);
    return capture;
  }

  QWidget area;
  QTemporaryDir dir;
};

}  // namespace

TEST_F(NetworkCameraTest, RtspHttpAndFileCamerasGiveFrames) {
  QTemporaryDir clips;
  const QString clip = RecordClip(clips);
  ASSERT_FALSE(clip.isEmpty());
  const auto h264 = RtspServer(QStringLiteral("h264"));
  const ServerProcess mjpeg(QStringLiteral("/usr/bin/python3"),
                            {TestServersDir() + QStringLiteral("/mjpeg_http_server.py")});
  const struct {
    const char* name;
    QString url;
  } cases[] = {
      {"RTSP H.264", RtspUrl(*h264)},
      {"HTTP MJPEG", QStringLiteral("http://127.0.0.1:%1/video.mjpg").arg(mjpeg.Port())},
      {"Recording", QUrl::fromLocalFile(clip).toString()},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    auto capture = Open(NetworkCamera::FromTyped(QString::fromUtf8(each.name), each.url, {}, {}));
    EXPECT_EQ(capture->ListCaptureDrivers(), QStringList{QString::fromUtf8(each.name)});
    capture->StartVideoPreview();
    ASSERT_TRUE(capture->Connected());
    // Frames keep coming: the recording starts again at its end (two seconds long).
    for (int grab = 0; grab < 4; ++grab) {
      QTest::qWait(1000);
      ASSERT_TRUE(capture->GrabLiveFrame()) << grab;
      ASSERT_TRUE(capture->SaveFrameToFile());
      EXPECT_EQ(QImage(capture->SingleImageFile()).size(), QSize(320, 240));
    }
    EXPECT_TRUE(capture->Notice().isEmpty());
  }
}

// The server goes away and comes back on the same port: the loss is shown at once, with nothing
// grabbed meanwhile, and the picture returns by itself.
TEST_F(NetworkCameraTest, ALostServerIsShownAndTheCameraReturnsByItself) {
  auto server = RtspServer(QStringLiteral("h264"));
  const int port = server->Port();
  auto capture = Open(NetworkCamera::FromTyped(QStringLiteral("Garden"), RtspUrl(*server), {}, {}));
  capture->StartVideoPreview();
  ASSERT_TRUE(capture->Connected());

  server.reset();
  QElapsedTimer lost;
  lost.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->Notice().isEmpty(); }, 10000));
  EXPECT_LT(lost.elapsed(), 2500);
  EXPECT_TRUE(capture->Notice().startsWith(QStringLiteral("No picture from Garden: ")));
  EXPECT_FALSE(capture->GrabLiveFrame());
  QTest::qWait(3000);

  server = RtspServer(QStringLiteral("h264"), port);
  EXPECT_TRUE(QTest::qWaitFor([&] { return capture->Connected(); }, 20000)) << capture->Notice().toStdString();
  EXPECT_TRUE(capture->GrabLiveFrame());
}

// The camera's password is sent as the camera asks for it; a wrong one is shown as such.
TEST_F(NetworkCameraTest, APasswordIsSentAndAWrongOneIsShown) {
  const ServerProcess server(QStringLiteral("/usr/bin/python3"),
                             {TestServersDir() + QStringLiteral("/mjpeg_http_server.py"),
                              QStringLiteral("--user"), QStringLiteral("ann"),
                              QStringLiteral("--password"), QStringLiteral("Open Sesame")});
  const QString url = QStringLiteral("http://127.0.0.1:%1/video.mjpg").arg(server.Port());
  {
    auto capture = Open(NetworkCamera::FromTyped(QStringLiteral("Shed"), url, QStringLiteral("ann"),
                                                 QStringLiteral("Open Sesame")));
    capture->StartVideoPreview();
    EXPECT_TRUE(capture->Connected());
  }
  auto capture = Open(NetworkCamera::FromTyped(QStringLiteral("Shed"), url, QStringLiteral("ann"),
                                               QStringLiteral("wrong")));
  EXPECT_THROW(capture->StartVideoPreview(), ENotConnectException);
  capture->ChooseAndStart(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->Notice().isEmpty(); }, 10000));
  EXPECT_EQ(capture->Notice(), QStringLiteral("No picture from Shed: authentication refused"));
}

// A user name and password typed into the URL are moved into their fields.
TEST(NetworkCamera, CredentialsTypedIntoTheUrlAreTakenOut) {
  const struct {
    QString url, user, password;
    QString wantUrl, wantUser, wantPassword;
  } cases[] = {
      {"rtsp://ann:s3cret@192.0.2.7:554/live", {}, {}, "rtsp://192.0.2.7:554/live", "ann", "s3cret"},
      {"http://ann:p%40ss@cam.example/mjpg", {}, {}, "http://cam.example/mjpg", "ann", "p@ss"},
      {"rtsp://bob:typed@192.0.2.7/live", "ann", "kept", "rtsp://192.0.2.7/live", "ann", "kept"},
      {"rtsp://192.0.2.7/live", "ann", "pw", "rtsp://192.0.2.7/live", "ann", "pw"},
  };
  for (const auto& each : cases) {
    const NetworkCamera camera =
        NetworkCamera::FromTyped(QStringLiteral("Door"), each.url, each.user, each.password);
    EXPECT_EQ(camera.url, each.wantUrl);
    EXPECT_EQ(camera.user, each.wantUser);
    EXPECT_EQ(camera.password, each.wantPassword);
    EXPECT_FALSE(camera.url.contains(each.wantPassword));
    EXPECT_TRUE(camera.Usable());
  }
  EXPECT_FALSE(NetworkCamera::FromTyped(QStringLiteral("x"), QStringLiteral("ftp://h/x"), {}, {}).Usable());
  EXPECT_FALSE(NetworkCamera::FromTyped(QStringLiteral("x"), QStringLiteral("rtsp:///x"), {}, {}).Usable());
}

namespace {

// Picks the list's entry as a user does and returns the dialog it opens, if any.
NetworkCameraDialog* Pick(TMainForm& form, int index) {
  form.ComboBoxDriver->setCurrentIndex(index);
  emit form.ComboBoxDriver->activated(index);
  return form.findChild<NetworkCameraDialog*>();
}

void Type(NetworkCameraDialog* dialog, const char* field, const QString& text) {
  dialog->findChild<QLineEdit*>(QString::fromLatin1(field))->setText(text);
}

}  // namespace

// "Add network camera..." takes a recording by its URL with a password typed into it: the
// password leaves the URL, is scrambled in the settings file, and the camera is kept by name
// across a restart; opened again with the camera running, the dialog removes it.
TEST(NetworkCameraForm, AddedKeptAcrossAStartAndRemoved) {
  QTemporaryDir clips;
  const QString clip = RecordClip(clips);
  ASSERT_FALSE(clip.isEmpty());
  FormEnvironment environment;
  ErrorCollector errors;
  const QString password = QStringLiteral("Sesame42");
  {
    TMainForm form(environment.SettingsFile());
    errors.messages.clear();  // no local camera in this environment
    const int last = form.ComboBoxDriver->count() - 1;
    ASSERT_EQ(form.ComboBoxDriver->itemText(last), QStringLiteral("Add network camera..."));
    NetworkCameraDialog* dialog = Pick(form, last);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, "EditCameraName", QStringLiteral("Porch"));
    Type(dialog, "EditCameraURL",
         QStringLiteral("file://ann:%1@localhost%2").arg(password, clip));
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 10000));
    EXPECT_EQ(form.ComboBoxDriver->currentText(), QStringLiteral("Porch"));
    ASSERT_EQ(form.state.NetworkCameras.size(), 1);
    EXPECT_EQ(form.state.NetworkCameras[0].user, QStringLiteral("ann"));
    EXPECT_FALSE(form.state.NetworkCameras[0].url.contains(password));
    ASSERT_TRUE(form.close());
  }
  QFile file(environment.SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  EXPECT_TRUE(saved.contains("CaptureDeviceName=Porch\r\n"));
  EXPECT_TRUE(saved.contains("NetworkCamera1Name=Porch\r\n"));
  EXPECT_TRUE(saved.contains("NetworkCamera1User=ann\r\n"));
  EXPECT_TRUE(saved.contains("NetworkCamera1Password="));
  EXPECT_FALSE(saved.contains(password.toUtf8()));
  {
    TMainForm form(environment.SettingsFile());
    ASSERT_TRUE(form.capture->Connected());
    EXPECT_EQ(form.ComboBoxDriver->currentText(), QStringLiteral("Porch"));
    ASSERT_EQ(form.state.NetworkCameras.size(), 1);
    EXPECT_EQ(form.state.NetworkCameras[0].password, password);
    NetworkCameraDialog* dialog = Pick(form, form.ComboBoxDriver->currentIndex());
    ASSERT_NE(dialog, nullptr);
    auto* remove = dialog->findChild<QPushButton*>(QStringLiteral("ButtonRemoveCamera"));
    ASSERT_NE(remove, nullptr);
    remove->click();
    EXPECT_TRUE(form.state.NetworkCameras.isEmpty());
    EXPECT_EQ(form.ComboBoxDriver->findText(QStringLiteral("Porch")), -1);
    EXPECT_FALSE(form.capture->Connected());
  }
}

// A server of another make than GStreamer's: VLC serving a recording over RTSP.
TEST_F(NetworkCameraTest, AnRtspCameraServedByVlcGivesFrames) {
  QTemporaryDir clips;
  // Long enough that VLC does not start it again meanwhile: at its loop VLC's stream stops for a
  // GStreamer client (gst-launch too), which a live camera never does.
  const QString clip = RecordClip(clips, 300);
  ASSERT_FALSE(clip.isEmpty());
  const ServerProcess vlc(QStringLiteral("/usr/bin/python3"),
                          {TestServersDir() + QStringLiteral("/vlc_rtsp_server.py"), clip});
  ASSERT_NE(vlc.Port(), 0);
  auto capture = Open(NetworkCamera::FromTyped(QStringLiteral("Drive"), RtspUrl(vlc), {}, {}));
  capture->StartVideoPreview();
  ASSERT_TRUE(capture->Connected());
  for (int grab = 0; grab < 3; ++grab) {
    QTest::qWait(1000);
    ASSERT_TRUE(capture->GrabLiveFrame()) << grab;
    ASSERT_TRUE(capture->SaveFrameToFile());
    EXPECT_EQ(QImage(capture->SingleImageFile()).size(), QSize(320, 240));
  }
  EXPECT_TRUE(capture->Notice().isEmpty());
}

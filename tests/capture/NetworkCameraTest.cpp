#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTcpSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "CameraStart.h"
#include "GstCapture.h"
#include "NetworkCameraDialog.h"
#include "TMainForm.h"
#include "TrayIcon.h"
#include "NetworkCamera.h"
#include "ServerProcess.h"

namespace {

// Further options: --size WxH, --rate F, --user U --password P, --auth basic|digest.
std::unique_ptr<ServerProcess> RtspServer(const QString& codec, int port = 0,
                                          const QStringList& options = {}) {
  QStringList arguments{TestServersDir() + QStringLiteral("/rtsp_server.py"), codec};
  if (port != 0)
    arguments << QStringLiteral("--port") << QString::number(port);
  return std::make_unique<ServerProcess>(QStringLiteral("/usr/bin/python3"), arguments + options);
}

// Options as for the RTSP server, but for --auth (always basic).
std::unique_ptr<ServerProcess> MjpegServer(const QStringList& options = {}) {
  return std::make_unique<ServerProcess>(
      QStringLiteral("/usr/bin/python3"),
      QStringList{TestServersDir() + QStringLiteral("/mjpeg_http_server.py")} + options);
}

QString MjpegUrl(const ServerProcess& server) {
  return QStringLiteral("http://127.0.0.1:%1/video.mjpg").arg(server.Port());
}

QStringList Size(const char* size) {
  return {QStringLiteral("--size"), QString::fromLatin1(size)};
}

QStringList Credentials(const char* method = "basic") {
  return {QStringLiteral("--user"), QStringLiteral("ann"), QStringLiteral("--password"),
          QStringLiteral("Open Sesame"), QStringLiteral("--auth"), QString::fromLatin1(method)};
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
    StartAndWait(*capture);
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

// The server goes away for twenty seconds and comes back on the same port: the loss is shown at
// once, nothing is grabbed while it lasts, and the picture returns by itself within seconds.
TEST_F(NetworkCameraTest, ALostServerIsShownAndTheCameraReturnsByItself) {
  auto server = RtspServer(QStringLiteral("h264"));
  const int port = server->Port();
  auto capture = Open(NetworkCamera::FromTyped(QStringLiteral("Garden"), RtspUrl(*server), {}, {}));
  StartAndWait(*capture);
  ASSERT_TRUE(capture->Connected());

  server.reset();
  QElapsedTimer outage;
  outage.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->Notice().isEmpty(); }, 10000));
  EXPECT_LT(outage.elapsed(), 2500);
  EXPECT_TRUE(capture->Notice().startsWith(QStringLiteral("No picture from Garden: ")));
  int grabs = 0;
  while (outage.elapsed() < 20000) {
    EXPECT_FALSE(capture->GrabLiveFrame());
    EXPECT_FALSE(capture->SaveFrameToFile());
    EXPECT_FALSE(capture->Notice().isEmpty());
    ++grabs;
    QTest::qWait(250);
  }
  EXPECT_GT(grabs, 40);

  server = RtspServer(QStringLiteral("h264"), port);
  QElapsedTimer back;
  back.start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return capture->Connected(); }, 20000)) << capture->Notice().toStdString();
  EXPECT_LT(back.elapsed(), 7000);
  EXPECT_TRUE(capture->Notice().isEmpty());
  EXPECT_TRUE(capture->GrabLiveFrame());
  EXPECT_TRUE(capture->SaveFrameToFile());
}

// The camera's password is sent as the camera asks for it; a wrong one is shown as such, also
// when the camera is started with it.
TEST_F(NetworkCameraTest, APasswordIsSentAndAWrongOneIsShown) {
  const auto rtspBasic = RtspServer(QStringLiteral("h264"), 0, Credentials("basic"));
  const auto rtspDigest = RtspServer(QStringLiteral("h264"), 0, Credentials("digest"));
  const auto http = MjpegServer(Credentials().mid(0, 4));
  const struct {
    const char* name;
    QString url;
  } cases[] = {
      {"HTTP basic", MjpegUrl(*http)},
      {"RTSP basic", RtspUrl(*rtspBasic)},
      {"RTSP digest", RtspUrl(*rtspDigest)},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    {
      auto capture = Open(NetworkCamera::FromTyped(QStringLiteral("Shed"), each.url,
                                                   QStringLiteral("ann"), QStringLiteral("Open Sesame")));
      StartAndWait(*capture);
      EXPECT_TRUE(capture->Connected());
      EXPECT_TRUE(capture->GrabLiveFrame());
    }
    auto capture = Open(NetworkCamera::FromTyped(QStringLiteral("Shed"), each.url,
                                                 QStringLiteral("ann"), QStringLiteral("wrong")));
    StartAndWait(*capture);
    EXPECT_FALSE(capture->Connected());
    EXPECT_EQ(capture->Notice(), QStringLiteral("No picture from Shed: authentication refused"));
    capture->ChooseAndStart(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->Notice().isEmpty(); }, 10000));
    EXPECT_EQ(capture->Notice(), QStringLiteral("No picture from Shed: authentication refused"));
  }
}

// A refused password does not mend itself: it is tried again ever more rarely, not every second
// as a camera that does not answer.
TEST_F(NetworkCameraTest, ARefusedPasswordIsTriedEverMoreRarely) {
  const auto server = MjpegServer(Credentials().mid(0, 4));
  auto capture = Open(NetworkCamera::FromTyped(QStringLiteral("Shed"), MjpegUrl(*server),
                                               QStringLiteral("ann"), QStringLiteral("wrong")));
  StartAndWait(*capture);
  EXPECT_EQ(capture->Notice(), QStringLiteral("No picture from Shed: authentication refused"));
  // Tries at the start and after 1, 3 and 7 seconds; every second would make ten.
  QTest::qWait(10000);
  const qsizetype tries = server->Output().count(QStringLiteral("REFUSED"));
  EXPECT_GE(tries, 3);
  EXPECT_LE(tries, 5);
}

// Each way a camera packs its picture into RTP gives frames of the camera's size.
TEST_F(NetworkCameraTest, RtspPayloadsGiveFramesOfTheirSize) {
  const struct {
    const char* codec;
    const char* size;
    QSize expected;
  } cases[] = {
      {"h264", "640x360", {640, 360}},
      {"h265", "352x288", {352, 288}},
      {"mjpeg", "384x288", {384, 288}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.codec);
    const auto server = RtspServer(QString::fromLatin1(each.codec), 0, Size(each.size));
    auto capture = Open(NetworkCamera::FromTyped(QStringLiteral("Yard"), RtspUrl(*server), {}, {}));
    StartAndWait(*capture);
    ASSERT_TRUE(capture->Connected()) << capture->Notice().toStdString();
    QTest::qWait(500);
    ASSERT_TRUE(capture->GrabLiveFrame());
    ASSERT_TRUE(capture->SaveFrameToFile());
    EXPECT_EQ(QImage(capture->SingleImageFile()).size(), each.expected);
  }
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 10000));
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
  StartAndWait(*capture);
  ASSERT_TRUE(capture->Connected());
  for (int grab = 0; grab < 3; ++grab) {
    QTest::qWait(1000);
    ASSERT_TRUE(capture->GrabLiveFrame()) << grab;
    ASSERT_TRUE(capture->SaveFrameToFile());
    EXPECT_EQ(QImage(capture->SingleImageFile()).size(), QSize(320, 240));
  }
  EXPECT_TRUE(capture->Notice().isEmpty());
}

// A camera chosen with a wrong password is no error at the next start: the picture area and the
// tray say why there is no picture.
TEST(NetworkCameraForm, AWrongPasswordAtTheStartIsShownAsTheReason) {
  const auto server = RtspServer(QStringLiteral("h264"), 0, Credentials("digest"));
  FormEnvironment environment;
  ErrorCollector errors;
  const QString notice = QStringLiteral("No picture from Gate: authentication refused");
  {
    TMainForm form(environment.SettingsFile());
    NetworkCameraDialog* dialog = Pick(form, form.ComboBoxDriver->count() - 1);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, "EditCameraName", QStringLiteral("Gate"));
    Type(dialog, "EditCameraURL", RtspUrl(*server));
    Type(dialog, "EditCameraUser", QStringLiteral("ann"));
    Type(dialog, "EditCameraPassword", QStringLiteral("wrong"));
    dialog->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.capture->Notice() == notice; }, 10000))
        << form.capture->Notice().toStdString();
    ASSERT_TRUE(form.close());
  }
  errors.messages.clear();  // no local camera at the first start
  TMainForm form(environment.SettingsFile());
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.capture->Notice().isEmpty(); }, 10000));
  EXPECT_FALSE(form.capture->Connected());
  EXPECT_EQ(form.capture->Notice(), notice);
  const auto* label = form.VideoCap->findChild<QLabel*>(QStringLiteral("PictureNotice"));
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->isHidden());
  EXPECT_EQ(label->text(), notice);
  EXPECT_TRUE(form.tray->icon->toolTip().startsWith(notice)) << form.tray->icon->toolTip().toStdString();
}

namespace {

// A dialog for a new camera with the URL and credentials typed in.
std::unique_ptr<NetworkCameraDialog> Typed(const QString& url, const QString& user = {},
                                           const QString& password = {}) {
  auto dialog = std::make_unique<NetworkCameraDialog>(nullptr);
  Type(dialog.get(), "EditCameraURL", url);
  Type(dialog.get(), "EditCameraUser", user);
  Type(dialog.get(), "EditCameraPassword", password);
  return dialog;
}

QPushButton* TestButton(NetworkCameraDialog& dialog) {
  return dialog.findChild<QPushButton*>(QStringLiteral("ButtonTestCamera"));
}

QLabel* TestOutcome(NetworkCameraDialog& dialog) {
  return dialog.findChild<QLabel*>(QStringLiteral("LabelCameraTest"));
}

int ClosedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

}  // namespace

// "Test" opens the camera as typed without holding up the dialog and tells the size and rate of
// its picture, or why there is none in the words of a lost camera.
TEST(NetworkCameraDialogTest, TestTellsThePictureOrWhyThereIsNone) {
  const auto rtsp = RtspServer(QStringLiteral("h264"), 0, Size("640x360"));
  const auto digest = RtspServer(QStringLiteral("h264"), 0, Credentials("digest"));
  const auto http = MjpegServer(Size("320x240") + Credentials().mid(0, 4));
  const QString sesame = QStringLiteral("Open Sesame");
  const struct {
    const char* name;
    QString url, user, password;
    QString expected;
  } cases[] = {
      {"RTSP", RtspUrl(*rtsp), {}, {}, "640x360 at 15 frames per second"},
      {"RTSP digest", RtspUrl(*digest), "ann", sesame, "320x240 at 15 frames per second"},
      {"HTTP MJPEG", MjpegUrl(*http), "ann", sesame, "320x240 at 10 frames per second"},
      {"RTSP wrong password", RtspUrl(*digest), "ann", "wrong", "No picture: authentication refused"},
      {"HTTP wrong password", MjpegUrl(*http), "ann", "wrong", "No picture: authentication refused"},
      {"RTSP closed port", QStringLiteral("rtsp://127.0.0.1:%1/cam").arg(ClosedPort()), {}, {},
       "No picture: no answer"},
      {"HTTP closed port", QStringLiteral("http://127.0.0.1:%1/video.mjpg").arg(ClosedPort()), {},
       {}, "No picture: no answer"},
      {"RTSP unknown path", QStringLiteral("rtsp://127.0.0.1:%1/none").arg(rtsp->Port()), {}, {},
       "No picture: not found"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    const auto dialog = Typed(each.url, each.user, each.password);
    QPushButton* test = TestButton(*dialog);
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(test->isEnabled());
    test->click();
    // The click returns at once: the camera is still being opened.
    EXPECT_FALSE(test->isEnabled());
    EXPECT_EQ(TestOutcome(*dialog)->text(), QStringLiteral("Testing..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return test->isEnabled(); }, 15000));
    EXPECT_EQ(TestOutcome(*dialog)->text().toStdString(), each.expected.toStdString());
  }
}

// Closing the dialog stops a test that waits for a camera that does not answer: the dialog goes
// at once and the camera's connection is closed.
TEST(NetworkCameraDialogTest, ClosingTheDialogStopsTheTest) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  auto dialog = Typed(QStringLiteral("rtsp://127.0.0.1:%1/cam").arg(silent.serverPort()));
  dialog->open();
  TestButton(*dialog)->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 5000));
  QTcpSocket* camera = silent.nextPendingConnection();
  ASSERT_TRUE(QTest::qWaitFor([&] { return camera->bytesAvailable() > 0; }, 5000));
  EXPECT_TRUE(camera->readAll().startsWith("OPTIONS rtsp://"));
  EXPECT_EQ(TestOutcome(*dialog)->text(), QStringLiteral("Testing..."));

  QElapsedTimer closing;
  closing.start();
  dialog->reject();
  dialog.reset();
  EXPECT_LT(closing.elapsed(), 1500);
  EXPECT_TRUE(QTest::qWaitFor([&] { return camera->state() == QAbstractSocket::UnconnectedState; }, 3000));
}

// A camera that does not answer does not hold the window: starting it returns at once, and it is
// shown as lost once the time for its first frame has passed.
TEST_F(NetworkCameraTest, StartingACameraThatDoesNotAnswerReturnsAtOnce) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  auto capture = Open(NetworkCamera::FromTyped(
      QStringLiteral("Barn"), QStringLiteral("rtsp://127.0.0.1:%1/cam").arg(silent.serverPort()), {}, {}));
  QElapsedTimer starting;
  starting.start();
  capture->StartVideoPreview();
  EXPECT_LT(starting.elapsed(), 1000);
  EXPECT_FALSE(capture->Connected());
  EXPECT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !capture->Notice().isEmpty(); }, 10000));
  EXPECT_EQ(capture->Notice(), QStringLiteral("No picture from Barn: no answer"));
}

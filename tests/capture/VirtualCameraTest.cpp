#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QWidget>

#include "DialogAnswer.h"
#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "FtpServers.h"
#include "GstCapture.h"
#include "SmtpServers.h"
#include "TSmtpForm.h"
#include "TMainForm.h"
#include "TrayIcon.h"
#include "UploadCycle.h"
#include "VideoSourceMonitor.h"
#include "VirtualCamera.h"

namespace {

// Settings that go online at start-up with a one-second period, as a guest of the server.
void WritePublishingSettings(const QString& file, int port) {
  QFile settings(file);
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[FORM]\r\nCheckBoxOnline=1\r\nEditFTPHost=127.0.0.1\r\nUpDownPort=" +
                 QByteArray::number(port) +
                 "\r\nEditFTPUser=\r\nEditFTPPath=/\r\nEditFTPFilename=cam.jpg\r\n"
                 "UpDownRetry=1\r\nTrackBarComp=50\r\nTrackBarBlur=1\r\nCheckBoxDT=1\r\n"
                 "BrushColor=clBlack\r\nFontColor=clWhite\r\nFontName=DejaVu Sans\r\n"
                 "FontHeight=9\r\nVisible=1\r\n");
}

}  // namespace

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
  EXPECT_EQ(area.findChild<QWidget*>(QStringLiteral("PreviewSurface"))->geometry(), QRect(0, 0, 352, 264));

  for (int grab = 0; grab < 3; ++grab) {
    ASSERT_TRUE(capture.GrabLiveFrame());
    ASSERT_TRUE(capture.SaveFrameToFile());
    const QImage frame(capture.SingleImageFile());
    EXPECT_EQ(frame.size(), QSize(640, 480));
  }
}

// The program itself on first start picks the camera and grabs from it.
TEST(VirtualCamera, LocalGrabSavesTheCaptionedSnapshotWhereTheUserSays) {
  FormEnvironment environment;
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
  ASSERT_TRUE(form.capture->Connected());
  QTemporaryDir chosen;
  const QString target = chosen.path() + QStringLiteral("/grab");  // the dialog adds ".jpg"
  QString proposed;
  form.ButtonGrabClick();
  AnswerOpenDialog(true, [&](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    proposed = dialog->selectedFiles().value(0);
    dialog->selectFile(target);
  });
  EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(QStringLiteral("lorvex_")));
  const QImage grab(target + QStringLiteral(".jpg"));
  EXPECT_EQ(grab.size(), QSize(640, 480));
  EXPECT_FALSE(QFile::exists(form.GrabTempFile()));
  EXPECT_TRUE(QFile::exists(form.state.CaptureFile));
  EXPECT_FALSE(form.state.CaptionText.isEmpty());

  form.ButtonGrabClick();
  AnswerOpenDialog(false);
  EXPECT_EQ(QDir(chosen.path()).entryList(QDir::Files).size(), 1);
  EXPECT_FALSE(QFile::exists(form.GrabTempFile()));

  // Choosing the existing file replaces it without a question (a question would be a modal box
  // left open: it is answered "no" here and counted).
  QFile(target + QStringLiteral(".jpg")).resize(10);
  int questions = 0;
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++questions;
      box->reject();
    }
  });
  form.ButtonGrabClick();
  AnswerOpenDialog(true, [&](QWidget* widget) {
    static_cast<QFileDialog*>(widget)->selectFile(target + QStringLiteral(".jpg"));
    watchdog.start(500);
  });
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(QImage(target + QStringLiteral(".jpg")).size(), QSize(640, 480));
}

// Started with "Enabled" ticked, the program publishes a fresh snapshot every period, rides out
// the server going away and coming back, and goes offline cleanly.
TEST(VirtualCamera, PublishesASnapshotEveryPeriod) {
  QTemporaryDir served;
  int port = 0;
  FormEnvironment environment;
  {
    auto ftpd = std::make_unique<PyFtpd>(served.path());
    port = ftpd->server.Port();
    WritePublishingSettings(environment.SettingsFile(), port);

    ErrorCollector errors;
    TMainForm form(environment.SettingsFile());
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
    ASSERT_TRUE(form.CheckBoxOnline->isChecked());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.LabelStatus->text().startsWith(QStringLiteral("Online since ")); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.state.UploadCount >= 2; }, 20000));
    const QImage published(served.path() + QStringLiteral("/cam.jpg"));
    EXPECT_EQ(published.size(), QSize(640, 480));
    EXPECT_TRUE(form.LabelStatus->text().contains(QStringLiteral(", Updated ")));

    ftpd.reset();  // the server goes away: ticks fail silently
    const std::int32_t before = form.state.UploadCount;
    QTest::qWait(2500);
    EXPECT_EQ(form.state.UploadCount, before);
    EXPECT_TRUE(form.CheckBoxOnline->isChecked());

    ftpd = std::make_unique<PyFtpd>(served.path(), port);  // and comes back
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.state.UploadCount > before; }, 20000));

    form.CheckBoxOnline->setChecked(false);
    EXPECT_TRUE(form.LabelStatus->text().startsWith(QStringLiteral("Currently Offline, Updated ")));
    EXPECT_FALSE(form.TimerRetry->isActive());
  }
}

// The camera pulled out while the program runs: the area and the tray say so, nothing is
// grabbed, and once it is plugged back the picture returns without anyone's action.
TEST(VirtualCamera, AnUnpluggedCameraIsShownAndComesBackByItself) {
  FormEnvironment environment;
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  ASSERT_TRUE(form.capture->Connected());
  ASSERT_TRUE(PlugCamera(false));
  const bool lost = QTest::qWaitFor([&] { return !form.capture->Notice().isEmpty(); }, 10000);
  EXPECT_TRUE(lost);
  const bool plugged = PlugCamera(true);  // back for the other tests, whatever happened here
  ASSERT_TRUE(lost && plugged);
  EXPECT_TRUE(form.capture->Notice().startsWith(
      QStringLiteral("No picture from Lorvex Test Camera PipeWire: ")));
  auto* notice = form.VideoCap->findChild<QLabel*>(QStringLiteral("PictureNotice"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisibleTo(form.VideoCap));
  EXPECT_EQ(notice->text(), form.capture->Notice());
  EXPECT_EQ(form.tray->icon->toolTip(), form.capture->Notice());
  EXPECT_FALSE(form.capture->GrabLiveFrame());
  EXPECT_FALSE(form.capture->SaveFrameToFile());

  ASSERT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 40000));
  EXPECT_TRUE(form.capture->Notice().isEmpty());
  EXPECT_FALSE(notice->isVisibleTo(form.VideoCap));
  EXPECT_EQ(form.tray->icon->toolTip(), QStringLiteral("Lorvex"));
  ASSERT_TRUE(form.capture->GrabLiveFrame());
  ASSERT_TRUE(form.capture->SaveFrameToFile());
  EXPECT_EQ(QImage(form.state.CaptureFile).size(), QSize(640, 480));
}

namespace {

// Leaves the cameras as the other tests expect them, whatever a test did: the first plugged,
// the second not.
struct CamerasRestored {
  ~CamerasRestored() {
    PlugCamera(true);
    PlugCamera(false, Camera::Second);
  }
};

// The cameras listed, without the last entry, which adds a network camera.
QStringList Listed(const QComboBox* list) {
  QStringList items;
  for (int index = 0; index + 1 < list->count(); ++index)
    items << list->itemText(index);
  EXPECT_EQ(list->itemText(list->count() - 1), QStringLiteral("Add network camera..."));
  return items;
}

}  // namespace

// Publishing to a real server while the camera is pulled out: the server's log shows no store
// during the loss, the box stays ticked, and stores resume by themselves soon after the return.
TEST(VirtualCamera, NothingIsStoredWhileTheCameraIsAwayAndStoresResumeAfterItsReturn) {
  CamerasRestored restored;
  PyFtpd ftpd;
  FormEnvironment environment;
  WritePublishingSettings(environment.SettingsFile(), ftpd.server.Port());
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
  const auto stores = [&ftpd] { return ftpd.server.Output().count(QStringLiteral(" STOR ")); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return stores() >= 2; }, 20000));

  ASSERT_TRUE(PlugCamera(false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.capture->Notice().isEmpty(); }, 10000));
  // A store begun before the loss may still end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.uploads->UploadRunning(); }, 10000));
  QTest::qWait(500);
  const qsizetype storesAtLoss = stores();
  const std::int32_t countAtLoss = form.state.UploadCount;
  QTest::qWait(3500);  // three periods and more
  EXPECT_EQ(stores(), storesAtLoss) << ftpd.server.Output().toStdString();
  EXPECT_EQ(form.state.UploadCount, countAtLoss);
  EXPECT_TRUE(form.CheckBoxOnline->isChecked());
  EXPECT_TRUE(form.VideoCap->findChild<QLabel*>(QStringLiteral("PictureNotice"))
                  ->isVisibleTo(form.VideoCap));

  ASSERT_TRUE(PlugCamera(true));
  EXPECT_TRUE(QTest::qWaitFor([&] { return stores() > storesAtLoss; }, 5000))
      << ftpd.server.Output().toStdString();
  EXPECT_TRUE(form.capture->Notice().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.uploads->UploadRunning(); }, 10000));
  EXPECT_EQ(QImage(ftpd.File(QStringLiteral("cam.jpg"))).size(), QSize(640, 480));
  form.CheckBoxOnline->setChecked(false);
}

// With two cameras the list follows each plug and unplug; the chosen camera stays selected by
// name wherever it is listed, nothing is selected while it is away, and it is back at once when
// it returns.
TEST(VirtualCamera, TheListFollowsTheCamerasAndKeepsTheChosenOne) {
  CamerasRestored restored;
  const QString first = QStringLiteral("Lorvex Test Camera PipeWire");
  const QString second = QStringLiteral("Lorvex Second Camera PipeWire");
  FormEnvironment environment;
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  ASSERT_TRUE(form.capture->Connected());
  QComboBox* list = form.ComboBoxDriver;
  ASSERT_EQ(Listed(list), QStringList{first});

  ASSERT_TRUE(PlugCamera(true, Camera::Second));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Listed(list).size() == 2; }, 10000));
  EXPECT_TRUE(Listed(list).contains(second));
  EXPECT_EQ(list->currentText(), first);
  EXPECT_EQ(list->currentIndex(), form.capture->DriverIndex());

  ASSERT_TRUE(PlugCamera(false));  // the chosen one goes
  ASSERT_TRUE(QTest::qWaitFor([&] { return Listed(list) == QStringList{second}; }, 10000));
  EXPECT_EQ(list->currentIndex(), -1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.capture->Notice().isEmpty(); }, 10000));

  ASSERT_TRUE(PlugCamera(true));  // and comes back
  ASSERT_TRUE(QTest::qWaitFor([&] { return Listed(list).size() == 2; }, 10000));
  EXPECT_EQ(list->currentText(), first);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 10000));

  ASSERT_TRUE(PlugCamera(false, Camera::Second));  // the other one goes
  ASSERT_TRUE(QTest::qWaitFor([&] { return Listed(list) == QStringList{first}; }, 10000));
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_TRUE(form.capture->Connected());
  EXPECT_TRUE(form.capture->GrabLiveFrame());
}

// Surveillance with local pictures and mail while the camera is pulled out: nothing is saved or
// mailed during the loss and the box stays ticked; the camera's return is no alarm, and motion
// after it is seen.
TEST(VirtualCamera, SurveillanceRidesThroughAnUnpluggedCamera) {
  CamerasRestored restored;
  ASSERT_TRUE(ShowSnow(false));
  struct StillAfterwards {
    ~StillAfterwards() { ShowSnow(false); }
  } still;
  SmtpServer server(QStringLiteral("starttls"));
  FormEnvironment environment;
  QTemporaryDir pictures;
  const QString folder = pictures.path() + QStringLiteral("/motion/");
  {
    QFile settings(environment.SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[FORM]\r\nCheckBoxSurv=1\r\nCheckBoxSurvLocal=1\r\nEditSurvLocalPath=" +
                   folder.toUtf8() +
                   "\r\nCheckBoxSurvEmail=1\r\nEditSurvMailTo=ann@example.org\r\n"
                   "EditSMTPIP=127.0.0.1\r\nEditMailFrom=cam@example.org\r\nUpDownSMTPPort=" +
                   QByteArray::number(server.server.Port()) +
                   "\r\nBrushColor=clBlack\r\nFontColor=clWhite\r\nFontName=DejaVu Sans\r\n"
                   "FontHeight=9\r\nVisible=1\r\n");
  }
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  TSmtpForm smtp(environment.SettingsFile());
  form.SetDialogs(&smtp, nullptr);
  ASSERT_TRUE(form.capture->Connected());
  ASSERT_TRUE(form.TimerSurv->isActive());
  const auto saved = [&] { return QDir(folder).entryList(QDir::Files); };
  QTest::qWait(2000);
  ASSERT_TRUE(saved().isEmpty()) << saved().join(u',').toStdString();

  ASSERT_TRUE(PlugCamera(false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.capture->Notice().isEmpty(); }, 10000));
  QTest::qWait(3000);  // several ticks without a picture
  EXPECT_TRUE(saved().isEmpty()) << saved().join(u',').toStdString();
  EXPECT_TRUE(form.CheckBoxSurv->isChecked());
  EXPECT_TRUE(form.TimerSurv->isActive());

  ASSERT_TRUE(PlugCamera(true));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 10000));
  QTest::qWait(3000);  // several ticks of the same still picture as before the loss
  EXPECT_TRUE(saved().isEmpty()) << saved().join(u',').toStdString();
  EXPECT_TRUE(server.Mail(500).isEmpty());  // nothing went out during the loss or at the return

  ASSERT_TRUE(ShowSnow(true));
  EXPECT_TRUE(QTest::qWaitFor([&] { return saved().size() >= 2; }, 10000));
  ASSERT_TRUE(ShowSnow(false));
  EXPECT_FALSE(server.Mail(15000).isEmpty());  // the motion's mail, once it stops
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
}

// The camera taken away for good, PipeWire itself gone: the window goes on answering, says so,
// and closes as usual with its settings saved, its teardown not held up by the missing daemon.
TEST(VirtualCamera, WithThePipeWireDaemonGoneTheWindowAnswersAndCloses) {
  struct DaemonsBack {
    ~DaemonsBack() { RunCameraDaemons(true); }
  } back;
  FormEnvironment environment;
  ErrorCollector errors;
  auto form = std::make_unique<TMainForm>(environment.SettingsFile());
  ASSERT_TRUE(form->capture->Connected());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

  ASSERT_TRUE(RunCameraDaemons(false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->capture->Notice().isEmpty(); }, 10000));
  EXPECT_TRUE(form->capture->Notice().startsWith(
      QStringLiteral("No picture from Lorvex Test Camera PipeWire: ")));
  // The event loop keeps turning through the retries (a start or stop of the stream that waits
  // for the daemon holds no one): a 50 ms timer keeps its pace.
  QElapsedTimer sinceBeat;
  qint64 longestGap = 0;
  QTimer heart;
  QObject::connect(&heart, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, sinceBeat.restart());
  });
  sinceBeat.start();
  heart.start(50);
  QTest::qWait(8000);  // the first retry and the give-up of its start
  EXPECT_LT(longestGap, 1500);

  bool closed = false;
  QObject::connect(form.get(), &TMainForm::Closed, [&] { closed = true; });
  QElapsedTimer closing;
  closing.start();
  EXPECT_TRUE(form->close());
  form.reset();
  EXPECT_LT(closing.elapsed(), 5000);
  EXPECT_TRUE(closed);
  QFile settings(environment.SettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("ComboBoxDriver="));
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
}

namespace {

struct ProcessCounts {
  qsizetype openFiles;
  qsizetype threads;
  qint64 rssKiB;
};

ProcessCounts CountProcess() {
  qint64 rss = 0;
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmRSS:"))
        rss = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
  }
  return {QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
          QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), rss};
}

}  // namespace

// Each unplug and plug takes the camera's stream down and builds it anew: every socket, thread
// and buffer the stopped stream took is given back.
TEST(VirtualCamera, UnplugAndPlugCyclesLeaveNothingBehind) {
  CamerasRestored restored;
  // Fewer under the sanitizers, whose slower cycles would not fit the test's time limit.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int usualCycles = 20;
#else
  constexpr int usualCycles = 50;
#endif
  const int cycles = qEnvironmentVariableIntValue("LORVEX_PLUG_CYCLES") > 0
                         ? qEnvironmentVariableIntValue("LORVEX_PLUG_CYCLES")
                         : usualCycles;
  FormEnvironment environment;
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  ASSERT_TRUE(form.capture->Connected());
  const auto cycle = [&] {
    if (!PlugCamera(false) ||
        !QTest::qWaitFor([&] { return !form.capture->Notice().isEmpty(); }, 10000) ||
        !PlugCamera(true))
      return false;
    return QTest::qWaitFor([&] { return form.capture->Connected(); }, 20000);
  };
  // The first cycle warms up what stays for the process's life (the plugins' pools).
  ASSERT_TRUE(cycle());
  QTest::qWait(1000);
  const ProcessCounts first = CountProcess();
  for (int done = 0; done < cycles; ++done)
    ASSERT_TRUE(cycle()) << "cycle " << done;
  QTest::qWait(1000);
  const ProcessCounts last = CountProcess();
  EXPECT_NEAR(last.openFiles, first.openFiles, 2);
  EXPECT_NEAR(last.threads, first.threads, 2);
  // AddressSanitizer holds freed memory in its quarantine (256 MB), so the resident size says
  // nothing there; the leak check at exit speaks for memory instead.
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(last.rssKiB - first.rssKiB, 5 * 1024);
#endif
}

// PipeWire stopped and started afresh while publishing (a package upgrade, a new session): the
// camera and the list come back from the new daemon, and stores resume soon after its return.
// Run after the unplug and plug cycles, the camera's serial number differs between the daemons,
// so a list kept from the old daemon shows here.
TEST(VirtualCamera, PublishingResumesAfterPipeWireRestarts) {
  struct DaemonsBack {
    ~DaemonsBack() { RunCameraDaemons(true); }
  } back;
  PyFtpd ftpd;
  FormEnvironment environment;
  WritePublishingSettings(environment.SettingsFile(), ftpd.server.Port());
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  const auto stores = [&ftpd] { return ftpd.server.Output().count(QStringLiteral(" STOR ")); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return stores() >= 2; }, 20000));
  const ProcessCounts before = CountProcess();

  ASSERT_TRUE(RunCameraDaemons(false));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.capture->Notice().isEmpty(); }, 10000));
  QTest::qWait(3000);  // a few retries against no daemon at all
  ASSERT_TRUE(RunCameraDaemons(true));  // returns once the new daemon serves the camera
  const qsizetype storesAtReturn = stores();
  EXPECT_TRUE(QTest::qWaitFor([&] { return stores() > storesAtReturn; }, 10000))
      << ftpd.server.Output().toStdString();
  EXPECT_TRUE(form.capture->Connected());
  EXPECT_EQ(form.ComboBoxDriver->currentText(), QStringLiteral("Lorvex Test Camera PipeWire"));
  QTest::qWait(4000);
  EXPECT_GE(stores(), storesAtReturn + 3);  // and goes on
  // Nothing of the streams to the old daemon stays behind.
  const ProcessCounts after = CountProcess();
  EXPECT_NEAR(after.openFiles, before.openFiles, 2);
  EXPECT_NEAR(after.threads, before.threads, 2);
  form.CheckBoxOnline->setChecked(false);
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
}

namespace {

void WriteCameraSettings(const QString& file, const QByteArray& lines) {
  QFile settings(file);
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[FORM]\r\n" + lines +
                 "BrushColor=clBlack\r\nFontColor=clWhite\r\nFontName=DejaVu Sans\r\n"
                 "FontHeight=9\r\nVisible=1\r\n");
}

QByteArray SavedSettings(const QString& file) {
  QFile settings(file);
  return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
}

}  // namespace

// The camera is kept by its name: absent at start, no other camera is opened in its place, the
// area says so, and it is opened when it is plugged in; only a file without the name goes by the
// place in the list. Choosing a camera in the list starts it.
TEST(VirtualCamera, TheChosenCameraIsKeptByNameAcrossStarts) {
  CamerasRestored restored;
  const QString first = QStringLiteral("Lorvex Test Camera PipeWire");
  const QString second = QStringLiteral("Lorvex Second Camera PipeWire");
  FormEnvironment environment;
  ErrorCollector errors;
  // Index 0 is the first camera; the name says the second, which is not plugged in.
  WriteCameraSettings(environment.SettingsFile(),
                      "ComboBoxDriver=0\r\nCaptureDeviceName=" + second.toUtf8() + "\r\n");
  {
    TMainForm form(environment.SettingsFile());
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
    EXPECT_FALSE(form.capture->Connected());
    EXPECT_EQ(form.capture->Notice(), QStringLiteral("No picture from %1: not connected").arg(second));
    EXPECT_EQ(form.tray->icon->toolTip(), form.capture->Notice());
    EXPECT_EQ(form.ComboBoxDriver->currentIndex(), -1);
    QTest::qWait(3000);  // retries do not fall back on the camera that is there
    EXPECT_FALSE(form.capture->Connected());

    ASSERT_TRUE(PlugCamera(true, Camera::Second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 10000));
    EXPECT_EQ(form.ComboBoxDriver->currentText(), second);
    EXPECT_TRUE(form.capture->Notice().isEmpty());
    ASSERT_TRUE(form.close());
  }
  EXPECT_TRUE(SavedSettings(environment.SettingsFile()).contains("CaptureDeviceName=" + second.toUtf8()));

  // Listed in another order after an unplug and plug: still the camera of that name.
  ASSERT_TRUE(PlugCamera(false));
  ASSERT_TRUE(PlugCamera(true));
  {
    TMainForm form(environment.SettingsFile());
    ASSERT_TRUE(form.capture->Connected());
    EXPECT_EQ(form.capture->DriverName(), second);
    EXPECT_EQ(form.ComboBoxDriver->currentText(), second);

    // Picking the other camera in the list starts it at once.
    const int other = form.ComboBoxDriver->findText(first);
    ASSERT_GE(other, 0);
    form.ComboBoxDriver->setCurrentIndex(other);
    emit form.ComboBoxDriver->activated(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.capture->Connected(); }, 10000));
    EXPECT_EQ(form.capture->DriverName(), first);
    ASSERT_TRUE(form.close());
  }
  EXPECT_TRUE(SavedSettings(environment.SettingsFile()).contains("CaptureDeviceName=" + first.toUtf8()));

  // A file from before names: the place in the list.
  WriteCameraSettings(environment.SettingsFile(), "ComboBoxDriver=1\r\n");
  {
    TMainForm form(environment.SettingsFile());
    ASSERT_TRUE(form.capture->Connected());
    EXPECT_EQ(form.capture->DriverIndex(), 1);
    EXPECT_EQ(form.capture->DriverName(), form.ComboBoxDriver->itemText(1));
  }
  EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
}

// A stream another program offers through PipeWire, listed by the desktop as a video source, has
// no pixel format to agree on: it is left out of the list instead of failing when chosen.
TEST(VirtualCamera, AProvidedStreamWithoutAPixelFormatIsLeftOut) {
  QWidget area;
  GstCapture capture(&area);
  // What the desktop's device monitor itself lists, before the capture's choice.
  const auto monitored = [] {
    QStringList names;
    GList* devices = VideoSourceMonitor::Instance().Devices();
    for (GList* item = devices; item; item = item->next) {
      gchar* name = gst_device_get_display_name(GST_DEVICE(item->data));
      names << QString::fromUtf8(name);
      g_free(name);
    }
    g_list_free_full(devices, gst_object_unref);
    return names;
  };
  QProcess provider;
  provider.start(QStringLiteral("gst-launch-1.0"),
                 {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("is-live=true"),
                  QStringLiteral("!"), QStringLiteral("video/x-raw,width=320,height=240,framerate=10/1"),
                  QStringLiteral("!"), QStringLiteral("pipewiresink"), QStringLiteral("mode=provide"),
                  QStringLiteral("stream-properties=p,node.description=Provided,media.class=Video/Source")});
  ASSERT_TRUE(provider.waitForStarted());
  const bool announced =
      QTest::qWaitFor([&] { return monitored().contains(QStringLiteral("Provided")); }, 10000);
  const QStringList drivers = capture.ListCaptureDrivers();
  provider.kill();
  provider.waitForFinished();
  ASSERT_TRUE(announced);  // the monitor saw it come
  EXPECT_TRUE(drivers.contains(QStringLiteral("Lorvex Test Camera PipeWire"))) << drivers.join(u',').toStdString();
  for (const QString& driver : drivers)
    EXPECT_FALSE(driver.startsWith(QStringLiteral("Provided"))) << driver.toStdString();
}

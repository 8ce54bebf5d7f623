#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QWidget>

#include "DialogAnswer.h"
#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "FtpServers.h"
#include "GstCapture.h"
#include "TMainForm.h"
#include "TrayIcon.h"
#include "VirtualCamera.h"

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
  ASSERT_TRUE(form.Capture->Connected());
  QTemporaryDir chosen;
  const QString target = chosen.path() + QStringLiteral("/grab");  // the dialog adds ".jpg"
  QString proposed;
  AnswerNextDialog(true, [&](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    proposed = dialog->selectedFiles().value(0);
    dialog->selectFile(target);
  });
  form.ButtonGrabClick();
  EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(QStringLiteral("lorvex_")));
  const QImage grab(target + QStringLiteral(".jpg"));
  EXPECT_EQ(grab.size(), QSize(640, 480));
  EXPECT_FALSE(QFile::exists(form.GrabTempFile()));
  EXPECT_TRUE(QFile::exists(form.State.CaptureFile));
  EXPECT_FALSE(form.State.CaptionText.isEmpty());

  AnswerNextDialog(false);
  form.ButtonGrabClick();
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
  AnswerNextDialog(true, [&](QWidget* widget) {
    static_cast<QFileDialog*>(widget)->selectFile(target + QStringLiteral(".jpg"));
    watchdog.start(500);
  });
  form.ButtonGrabClick();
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
    QFile settings(environment.SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[FORM]\r\nCheckBoxOnline=1\r\nEditFTPHost=127.0.0.1\r\nUpDownPort=" +
                   QByteArray::number(port) +
                   "\r\nEditFTPUser=\r\nEditFTPPath=/\r\nEditFTPFilename=cam.jpg\r\n"
                   "UpDownRetry=1\r\nTrackBarComp=50\r\nTrackBarBlur=1\r\nCheckBoxDT=1\r\n"
                   "BrushColor=clBlack\r\nFontColor=clWhite\r\nFontName=DejaVu Sans\r\n"
                   "FontHeight=9\r\nVisible=1\r\n");
    settings.close();

    ErrorCollector errors;
    TMainForm form(environment.SettingsFile());
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u',').toStdString();
    ASSERT_TRUE(form.CheckBoxOnline->isChecked());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.LabelStatus->text().startsWith(QStringLiteral("Online since ")); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.State.UploadCount >= 2; }, 20000));
    const QImage published(served.path() + QStringLiteral("/cam.jpg"));
    EXPECT_EQ(published.size(), QSize(640, 480));
    EXPECT_TRUE(form.LabelStatus->text().contains(QStringLiteral(", Updated ")));

    ftpd.reset();  // the server goes away: ticks fail silently
    const std::int32_t before = form.State.UploadCount;
    QTest::qWait(2500);
    EXPECT_EQ(form.State.UploadCount, before);
    EXPECT_TRUE(form.CheckBoxOnline->isChecked());

    ftpd = std::make_unique<PyFtpd>(served.path(), port);  // and comes back
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.State.UploadCount > before; }, 20000));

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
  ASSERT_TRUE(form.Capture->Connected());
  ASSERT_TRUE(PlugCamera(false));
  const bool lost = QTest::qWaitFor([&] { return !form.Capture->Notice().isEmpty(); }, 10000);
  EXPECT_TRUE(lost);
  const bool plugged = PlugCamera(true);  // back for the other tests, whatever happened here
  ASSERT_TRUE(lost && plugged);
  EXPECT_TRUE(form.Capture->Notice().startsWith(
      QStringLiteral("No picture from Lorvex Test Camera PipeWire: ")));
  auto* notice = form.VideoCap->findChild<QLabel*>(QStringLiteral("PictureNotice"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisibleTo(form.VideoCap));
  EXPECT_EQ(notice->text(), form.Capture->Notice());
  EXPECT_EQ(form.Tray->Icon->toolTip(), form.Capture->Notice());
  EXPECT_FALSE(form.Capture->GrabLiveFrame());
  EXPECT_FALSE(form.Capture->SaveFrameToFile());

  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Capture->Connected(); }, 40000));
  EXPECT_TRUE(form.Capture->Notice().isEmpty());
  EXPECT_FALSE(notice->isVisibleTo(form.VideoCap));
  EXPECT_EQ(form.Tray->Icon->toolTip(), QStringLiteral("Lorvex"));
  ASSERT_TRUE(form.Capture->GrabLiveFrame());
  ASSERT_TRUE(form.Capture->SaveFrameToFile());
  EXPECT_EQ(QImage(form.State.CaptureFile).size(), QSize(640, 480));
}

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "FrameSequenceCapture.h"
#include "JpegWriter.h"
#include "MailNotification.h"
#include "ReducedFrames.h"
#include "SoundPlayer.h"
#include "SurveillanceMonitor.h"
#include "SurveillancePaths.h"
#include "SurveillanceState.h"
#include "WaveFile.h"

namespace {

// A 20 x 10 frame reduces to 10 bytes a row, 100 in all: each white byte pair of pixels in the
// first rows makes one per cent of difference against a black frame.
QImage FrameWithDifference(int percent) {
  QImage frame(20, 10, QImage::Format_BGR888);
  frame.fill(Qt::black);
  for (int byte = 0; byte < percent; ++byte) {
    frame.setPixelColor(2 * (byte % 10), byte / 10, Qt::white);
    frame.setPixelColor(2 * (byte % 10) + 1, byte / 10, Qt::white);
  }
  return frame;
}

QImage Black() {
  return FrameWithDifference(0);
}

class RecordingMail : public MailNotification {
public:
  explicit RecordingMail(SurveillanceState& state, const QString& tempDir)
      : state_(state), tempDir_(tempDir) {}
  void SendQueuedMail() override {
    ++sends;
    queuedAtSend.append(state_.PendingMailFiles.Names().size());
  }
  void StopMail() override {
    ++stops;
    state_.PendingMailFiles.DeleteQueuedFiles(tempDir_);
  }
  int sends = 0;
  int stops = 0;
  QList<qsizetype> queuedAtSend;

private:
  SurveillanceState& state_;
  QString tempDir_;
};

class SurveillanceMonitorTest : public testing::Test {
protected:
  SurveillanceMonitorTest() {
    timer.setInterval(800);
    localPath.setText(folder.path() + QStringLiteral("/pictures/"));
    capture.SetSingleImageFile(temp.path() + QStringLiteral("/Capture.bmp"));
  }

  QStringList LocalPictures() const {
    return QDir(folder.path() + QStringLiteral("/pictures")).entryList(QDir::Files, QDir::Name);
  }
  QStringList TempPictures() const {
    return QDir(temp.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
  }
  // Each tick's name one millisecond apart, so every picture has a file of its own.
  QDateTime NextTime() { return start.addMSecs(ticks++); }

  QTemporaryDir folder;
  QTemporaryDir temp;
  QString tempDir = temp.path() + u'/';
  QCheckBox surv, sound, local, email;
  QLineEdit soundPath, localPath;
  QTimer timer;
  QComboBox detect;
  QLineEdit minArea;
  SurveillanceControls controls{&surv,      &sound, &soundPath, &local,  &localPath,
                                &email,     &timer, &detect,    &minArea};
  SurveillanceState state;
  FrameSequenceCapture capture;
  RecordingMail mail{state, tempDir};
  SoundPlayer player{QStringLiteral("fakesink sync=true")};
  QList<bool> mirrored;
  QDateTime start{QDate(2004, 3, 5), QTime(14, 7, 9, 45)};
  int ticks = 0;
  SurveillanceMonitor monitor{controls, state, tempDir, capture, mail, player,
                              [this](bool armed) { mirrored.append(armed); },
                              [this] { return NextTime(); }};
};

}  // namespace

TEST(SnapshotFileName, FollowsThePatternWithBareMilliseconds) {
  const std::pair<QDateTime, const char*> cases[] = {
      {QDateTime(QDate(2004, 3, 5), QTime(14, 7, 9, 45)), "05032004-14h07m09s45ms.jpg"},
      {QDateTime(QDate(2004, 3, 5), QTime(14, 7, 9, 0)), "05032004-14h07m09s0ms.jpg"},
      {QDateTime(QDate(2024, 12, 31), QTime(0, 0, 0, 5)), "31122024-00h00m00s5ms.jpg"},
      {QDateTime(QDate(2026, 1, 9), QTime(23, 59, 59, 999)), "09012026-23h59m59s999ms.jpg"},
  };
  for (const auto& [time, name] : cases)
    EXPECT_EQ(SnapshotFileName(time), QString::fromLatin1(name));
}

TEST(SurveillancePaths, TrailingSlashAndDefaultFolder) {
  EXPECT_EQ(IncludeTrailingBackslash(QStringLiteral("/srv/cam")), QStringLiteral("/srv/cam/"));
  EXPECT_EQ(IncludeTrailingBackslash(QStringLiteral("/")), QStringLiteral("/"));
  EXPECT_EQ(IncludeTrailingBackslash(QString()), QStringLiteral("/"));
  EXPECT_EQ(DefaultLocalFolder(), QDir::homePath() + u'/');
}

TEST_F(SurveillanceMonitorTest, MoreThanThirtyPercentIsMotion) {
  local.setChecked(true);
  const std::pair<int, bool> cases[] = {{0, false}, {29, false}, {30, false}, {31, true},
                                        {100, true}};
  for (const auto& [percent, motion] : cases) {
    capture.frames = {Black(), FrameWithDifference(percent)};
    monitor.TimerSurvTimer();  // the black frame becomes the reference
    const qsizetype before = LocalPictures().size();
    monitor.TimerSurvTimer();
    EXPECT_EQ(LocalPictures().size() - before, motion ? 1 : 0) << percent << " %";
  }
}

TEST_F(SurveillanceMonitorTest, TheMotionPictureIsTheWholeFrameAtQualityEighty) {
  local.setChecked(true);
  const QImage moved = FrameWithDifference(60);
  capture.frames = {Black(), moved};
  monitor.TimerSurvTimer();
  monitor.TimerSurvTimer();
  const QString name = SnapshotFileName(start);
  ASSERT_EQ(LocalPictures(), QStringList{name});

  const QString expected = temp.path() + QStringLiteral("/expected.jpg");
  WriteJpegFile(CompressJpeg(moved, 80), expected, FileWriter::Mode::Replace);
  QFile written(folder.path() + QStringLiteral("/pictures/") + name);
  QFile reference(expected);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly) && reference.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), reference.readAll());
}

TEST_F(SurveillanceMonitorTest, ArmingTakesTheReferenceAndStopsTheMail) {
  // Without a frame arming cannot take a reference: the timer runs and nothing else happens.
  surv.setChecked(true);
  monitor.CheckBoxSurvClick();
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(mirrored, QList<bool>{true});
  EXPECT_EQ(mail.stops, 0);
  EXPECT_EQ(state.ReferenceFrame.width, 0);

  // The first tick compares with the empty reference: no motion, only a reference.
  local.setChecked(true);
  capture.frames = {FrameWithDifference(100)};
  monitor.TimerSurvTimer();
  EXPECT_TRUE(LocalPictures().isEmpty());
  EXPECT_EQ(state.ReferenceFrame.width, 20);

  surv.setChecked(false);
  monitor.CheckBoxSurvClick();
  EXPECT_FALSE(timer.isActive());

  // With a frame, arming empties the queue and compares the next tick with the frame it wrote.
  QFile(tempDir + QStringLiteral("queued.jpg")).open(QIODevice::WriteOnly);
  state.PendingMailFiles.Append(QStringLiteral("queued.jpg"));
  capture.current = Black();
  capture.frames = {FrameWithDifference(100)};
  surv.setChecked(true);
  monitor.CheckBoxSurvClick();
  EXPECT_EQ(mail.stops, 1);
  EXPECT_TRUE(state.PendingMailFiles.IsEmpty());
  EXPECT_FALSE(QFile::exists(tempDir + QStringLiteral("queued.jpg")));
  EXPECT_EQ(FrameDifferencePercent(state.ReferenceFrame, ReduceForMotion(Black())), 0);
  monitor.TimerSurvTimer();  // the grabbed white frame was not the reference: motion
  EXPECT_EQ(LocalPictures().size(), 1);
}

TEST_F(SurveillanceMonitorTest, AFailedFrameSaveEndsTheTickWithoutChange) {
  capture.frames = {Black()};
  monitor.TimerSurvTimer();
  const ReducedFrame reference = state.ReferenceFrame;
  capture.current = QImage();
  monitor.TimerSurvTimer();  // no frame: nothing changes
  EXPECT_EQ(state.ReferenceFrame.bits, reference.bits);
  EXPECT_EQ(mail.sends, 0);
}

// The first frame after the camera was lost is the new reference: a camera that comes back
// pointing elsewhere is no alarm, motion after it is.
TEST_F(SurveillanceMonitorTest, TheFirstFrameAfterALossIsTheNewReference) {
  local.setChecked(true);
  capture.frames = {Black()};
  monitor.TimerSurvTimer();
  capture.current = QImage();  // lost
  monitor.TimerSurvTimer();
  capture.frames = {FrameWithDifference(100), Black()};
  monitor.TimerSurvTimer();
  EXPECT_TRUE(LocalPictures().isEmpty());
  monitor.TimerSurvTimer();
  EXPECT_EQ(LocalPictures().size(), 1);
}

TEST_F(SurveillanceMonitorTest, TheKeptPictureFollowsTheUmaskAndTheMailCopyStaysPrivate) {
  local.setChecked(true);
  email.setChecked(true);
  capture.frames = {Black(), FrameWithDifference(60)};
  const mode_t previousUmask = ::umask(022);
  monitor.TimerSurvTimer();
  monitor.TimerSurvTimer();
  ::umask(previousUmask);
  const QString name = SnapshotFileName(start);
  ASSERT_EQ(LocalPictures(), QStringList{name});
  ASSERT_EQ(TempPictures(), QStringList{name});
  const auto mode = [](const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
  };
  EXPECT_EQ(mode(folder.path() + QStringLiteral("/pictures/") + name), 0644u);
  EXPECT_EQ(mode(tempDir + name), 0600u);
}

TEST_F(SurveillanceMonitorTest, MailQueuesEveryMotionPictureAndAsksForTheSend) {
  email.setChecked(true);
  capture.frames = {Black()};
  for (int i = 0; i < 12; ++i)
    capture.frames.append(i % 2 ? Black() : FrameWithDifference(100));
  for (int i = 0; i < 11; ++i)
    monitor.TimerSurvTimer();
  // Ten pictures wait; each is a complete file in the temporary folder; no send was asked yet.
  const QStringList queued = state.PendingMailFiles.Names();
  ASSERT_EQ(queued.size(), 10);
  QStringList sorted = queued;
  sorted.sort();
  EXPECT_EQ(TempPictures(), sorted);
  for (const QString& name : queued)
    EXPECT_FALSE(QImage(tempDir + name).isNull()) << name.toStdString();
  EXPECT_EQ(mail.sends, 0);
  EXPECT_TRUE(LocalPictures().isEmpty());

  monitor.TimerSurvTimer();  // the eleventh
  EXPECT_EQ(mail.queuedAtSend, QList<qsizetype>{11});
  monitor.TimerSurvTimer();  // still moving: asked again with a longer queue
  EXPECT_EQ(mail.queuedAtSend, (QList<qsizetype>{11, 12}));
}

TEST_F(SurveillanceMonitorTest, AQuietTickAfterMotionAsksForTheSend) {
  email.setChecked(true);
  capture.frames = {Black(), FrameWithDifference(100), FrameWithDifference(100), Black()};
  monitor.TimerSurvTimer();
  monitor.TimerSurvTimer();
  EXPECT_EQ(mail.sends, 0);
  monitor.TimerSurvTimer();  // the same frame again: quiet
  EXPECT_EQ(mail.queuedAtSend, QList<qsizetype>{1});

  // Without mail a quiet tick asks for nothing, whatever waits.
  email.setChecked(false);
  monitor.TimerSurvTimer();
  EXPECT_EQ(mail.sends, 1);
}

TEST_F(SurveillanceMonitorTest, AFolderThatCannotBeMadeIsAnErrorAndTheNextTickRuns) {
  local.setChecked(true);
  email.setChecked(true);
  QFile blocker(folder.path() + QStringLiteral("/file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  // The folder, the system's reason, and what to do about it.
  const std::pair<QString, const char*> refused[] = {
      {folder.path() + QStringLiteral("/file/sub/"), "file/sub/\": Not a directory. Choose another folder for the pictures"},
      {QString(), "\"\": no folder is set. Choose another folder for the pictures"},
  };
  capture.frames = {Black(), FrameWithDifference(100), Black()};
  monitor.TimerSurvTimer();
  for (const auto& [path, shown] : refused) {
    localPath.setText(path);
    try {
      monitor.TimerSurvTimer();
      ADD_FAILURE() << "no error for \"" << path.toStdString() << '"';
    } catch (const std::runtime_error& error) {
      EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Unable to create directory")));
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromLatin1(shown)));
    }
    // The failed local write skips the mail steps; nothing lands in the working directory.
    EXPECT_TRUE(state.PendingMailFiles.IsEmpty());
    EXPECT_TRUE(TempPictures().isEmpty());
  }
  EXPECT_TRUE(QDir::current().entryList({QStringLiteral("*ms.jpg")}, QDir::Files).isEmpty());

  localPath.setText(folder.path() + QStringLiteral("/pictures/"));
  capture.frames = {FrameWithDifference(100)};
  monitor.TimerSurvTimer();  // the reference moved on at the failed tick: motion again
  EXPECT_EQ(LocalPictures().size(), 1);
}

TEST_F(SurveillanceMonitorTest, AFolderWithoutTrailingSlashPrefixesTheName) {
  local.setChecked(true);
  localPath.setText(folder.path() + QStringLiteral("/cam"));
  capture.frames = {Black(), FrameWithDifference(100)};
  monitor.TimerSurvTimer();
  monitor.TimerSurvTimer();
  EXPECT_TRUE(QDir(folder.path() + QStringLiteral("/cam")).exists());
  EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/cam") +
                            SnapshotFileName(start)));
}

TEST_F(SurveillanceMonitorTest, SoundStartsAgainOnEveryMotionTickAndBadPathsAreIgnored) {
  const QString wave = temp.path() + QStringLiteral("/bell.wav");
  WriteSineWave(wave, 3000);
  sound.setChecked(true);
  local.setChecked(true);
  soundPath.setText(wave);
  capture.frames = {Black(), FrameWithDifference(100), Black(), FrameWithDifference(100)};
  monitor.TimerSurvTimer();
  EXPECT_EQ(player.PositionMs(), -1);  // no motion yet: silent
  monitor.TimerSurvTimer();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.PositionMs() >= 1000; }, 5000));
  monitor.TimerSurvTimer();  // motion back to black: the sound starts from its beginning
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.PositionMs() >= 0; }, 5000));
  EXPECT_LT(player.PositionMs(), 900);

  const QString notSound = temp.path() + QStringLiteral("/not.wav");
  QFile(notSound).open(QIODevice::WriteOnly);
  for (const QString& bad : {QString(), temp.path() + QStringLiteral("/missing.wav"), notSound}) {
    soundPath.setText(bad);
    capture.frames = {FrameWithDifference(100), Black()};
    const qsizetype before = LocalPictures().size();
    monitor.TimerSurvTimer();
    monitor.TimerSurvTimer();
    EXPECT_EQ(LocalPictures().size(), before + 2) << bad.toStdString();
  }
}

// A "People and objects" alarm frames what moved in the saved picture; the rest of the picture is
// the frame as it came.
TEST_F(SurveillanceMonitorTest, APeopleAndObjectsPictureIsFramedWhereItMoved) {
  detect.addItems({QStringLiteral("Whole picture (over 30 % changed)"), QStringLiteral("People and objects")});
  detect.setCurrentIndex(1);
  minArea.setText(QStringLiteral("0.3"));
  local.setChecked(true);
  QImage scene(320, 240, QImage::Format_BGR888);
  for (int y = 0; y < scene.height(); ++y)
    for (int x = 0; x < scene.width(); ++x)
      scene.setPixelColor(x, y, QColor(60, 90 + x / 4, 60 + y / 2));
  QImage moved = scene;
  const QRect person(200, 100, 20, 30);
  for (int y = person.top(); y <= person.bottom(); ++y)
    for (int x = person.left(); x <= person.right(); ++x)
      moved.setPixelColor(x, y, QColor(230, 230, 230));
  capture.frames = {scene, moved};
  monitor.TimerSurvTimer();
  monitor.TimerSurvTimer();
  ASSERT_EQ(LocalPictures().size(), 1);
  const QImage saved(folder.path() + QStringLiteral("/pictures/") + LocalPictures().first());
  auto red = [&](int x, int y) {
    const QColor c = saved.pixelColor(x, y);
    return c.red() > 180 && c.red() > c.green() + 80 && c.red() > c.blue() + 80;
  };
  // On the frame just around the person, at the middle of each side; not inside it, not far off.
  EXPECT_TRUE(red(person.center().x(), person.top() - 1));
  EXPECT_TRUE(red(person.center().x(), person.bottom() + 1));
  EXPECT_TRUE(red(person.left() - 1, person.center().y()));
  EXPECT_TRUE(red(person.right() + 1, person.center().y()));
  EXPECT_FALSE(red(person.center().x(), person.center().y()));
  EXPECT_FALSE(red(50, 50));
}

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <chrono>

#include "ClipReader.h"
#include "Motion.h"

// This test decodes clips itself too: under AddressSanitizer its own allocations are traced
// through GLib's frames as well, for the same reason as the tool's below.
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

namespace {

// 320 x 240, 10 frames a second, 8 s: ticks at 0.0 ... 7.2 s.
constexpr int TickCount = 10;

// Makes a clip with ffmpeg, as a camera recording would be: still colour bars, through the
// filter graph after them, with noise, MJPEG in AVI.
QString MakeClip(const QTemporaryDir& folder, const QString& name, const QString& filter) {
  const QString path = folder.filePath(name + QStringLiteral(".avi"));
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("smptebars=size=320x240:rate=10[bars];[bars]") + filter +
                    QStringLiteral(",noise=alls=6:allf=t"),
                QStringLiteral("-t"), QStringLiteral("8"), QStringLiteral("-c:v"),
                QStringLiteral("mjpeg"), QStringLiteral("-q:v"), QStringLiteral("4"), path});
  if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
    return {};
  return path;
}

// Starts the tool. Under AddressSanitizer its allocations are traced through GLib's own frames,
// so the leak check can tell GLib's kept quark table (see lsan.supp) from a real leak.
void StartReplay(QProcess& replay, const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
  environment.insert(QStringLiteral("ASAN_OPTIONS"),
                     sanitizer + (sanitizer.isEmpty() ? "" : ":") +
                         QStringLiteral("fast_unwind_on_malloc=0"));
  replay.setProcessEnvironment(environment);
  replay.start(QStringLiteral(LORVEX_REPLAY), arguments);
}

struct Tick {
  QString time;
  QString decision;
  double area;
};

QList<Tick> Replay(const QStringList& arguments) {
  QProcess replay;
  StartReplay(replay, arguments);
  QList<Tick> ticks;
  if (!replay.waitForFinished(60000) || replay.exitCode() != 0) {
    ADD_FAILURE() << replay.readAllStandardError().toStdString();
    return ticks;
  }
  for (const QByteArray& line : replay.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() == 3)
      ticks.append({QString::fromLatin1(words[0]), QString::fromLatin1(words[1]), words[2].toDouble()});
  }
  return ticks;
}

QString Decisions(const QList<Tick>& ticks) {
  QString decisions;
  for (const Tick& tick : ticks)
    decisions += tick.decision == QStringLiteral("motion") ? u'M' : u'.';
  return decisions;
}

class ReplayTool : public testing::Test {
protected:
  static void SetUpTestSuite() {
    folder = new QTemporaryDir;
    const QString light =
        QStringLiteral("eq=brightness=-0.15*gte(t\\,2.1)+0.25*gte(t\\,5.3):contrast=1-0.2*gte(t\\,4.1):eval=frame");
    // A dark block of 16 x 24, 0.5 % of the picture, crossing at 35 pixels a second.
    const QString walker = QStringLiteral(
        "null[back];color=c=0x202020:size=16x24:rate=10[walker];[back][walker]overlay=x=20+35*t:y=150");
    const QString flips = QStringLiteral("negate=enable='between(t\\,3.05\\,5.45)'");
    still = new QString(MakeClip(*folder, QStringLiteral("still"), QStringLiteral("null")));
    lightSteps = new QString(MakeClip(*folder, QStringLiteral("light"), light));
    block = new QString(MakeClip(*folder, QStringLiteral("block"), walker));
    negated = new QString(MakeClip(*folder, QStringLiteral("negated"), flips));
  }
  static void TearDownTestSuite() {
    delete still;
    delete lightSteps;
    delete block;
    delete negated;
    delete folder;
  }

  static QTemporaryDir* folder;
  static QString* still;
  static QString* lightSteps;
  static QString* block;
  static QString* negated;
};

QTemporaryDir* ReplayTool::folder;
QString* ReplayTool::still;
QString* ReplayTool::lightSteps;
QString* ReplayTool::block;
QString* ReplayTool::negated;

}  // namespace

// One line per 0.8 s tick from the clip's start; the first learns the scene. Noise and light
// steps stay still, a block of 0.5 % of the picture that moves is motion at every tick, unless
// it moves where motion is ignored or is smaller than the smallest area that counts.
TEST_F(ReplayTool, PeopleAndObjectsDecisionsPerTick) {
  const QString blockPath = QStringLiteral("0,0.6,1,0.15");
  const struct {
    const QString* clip;
    QStringList options;
    const char* decisions;
  } cases[] = {
      {still, {}, ".........."},
      {lightSteps, {}, ".........."},
      {block, {}, ".MMMMMMMMM"},
      {block, {QStringLiteral("--detector"), QStringLiteral("people")}, ".MMMMMMMMM"},
      {block, {QStringLiteral("--ignore"), blockPath}, ".........."},
      {block, {QStringLiteral("--ignore"), QStringLiteral("0,0,0.5,0.5"), QStringLiteral("--ignore"), blockPath}, ".........."},
      {block, {QStringLiteral("--ignore"), QStringLiteral("0,0,0.5,0.5")}, ".MMMMMMMMM"},
      {block, {QStringLiteral("--sensitivity"), QStringLiteral("2.5")}, ".........."},
  };
  for (const auto& entry : cases) {
    ASSERT_FALSE(entry.clip->isEmpty()) << "ffmpeg made no clip";
    const QList<Tick> ticks = Replay(QStringList{*entry.clip} + entry.options);
    ASSERT_EQ(ticks.size(), TickCount) << entry.options.join(u' ').toStdString();
    EXPECT_EQ(ticks[0].time, QStringLiteral("0.0"));
    EXPECT_EQ(ticks[9].time, QStringLiteral("7.2"));
    EXPECT_EQ(Decisions(ticks), QString::fromLatin1(entry.decisions))
        << entry.clip->toStdString() << " " << entry.options.join(u' ').toStdString();
  }
  // The moving area of the block: its two places, about 1 % of the picture.
  for (const Tick& tick : Replay({*block}).mid(1)) {
    EXPECT_GT(tick.area, 0.5) << tick.time.toStdString();
    EXPECT_LT(tick.area, 2.0) << tick.time.toStdString();
  }
}

// The whole-picture choice decides as the four-grey measure does on the frame shown at each tick.
TEST_F(ReplayTool, WholePictureDecisionsAreTheFourGreyMeasure) {
  for (const QString* clip : {negated, lightSteps, block}) {
    ASSERT_FALSE(clip->isEmpty()) << "ffmpeg made no clip";
    QList<ClipReader::Frame> frames;
    ClipReader reader(*clip);
    ClipReader::Frame frame;
    while (reader.Next(frame))
      frames.append(frame);
    QString expected;
    QList<double> percents;
    ReducedFrame previous;
    for (int tick = 0; tick < TickCount; ++tick) {
      const std::chrono::milliseconds at(800 * tick);
      qsizetype shown = 0;
      while (shown + 1 < frames.size() && frames[shown + 1].time <= at)
        ++shown;
      ReducedFrame current;
      ReduceForMotion(frames[shown].picture, current);
      const int percent = tick == 0 ? 0 : FrameDifferencePercent(current, previous);
      expected += percent > 30 ? u'M' : u'.';
      percents.append(percent);
      previous = current;
    }
    const QList<Tick> ticks = Replay({*clip, QStringLiteral("--detector"), QStringLiteral("whole")});
    ASSERT_EQ(ticks.size(), TickCount);
    EXPECT_EQ(Decisions(ticks), expected) << clip->toStdString();
    for (int tick = 0; tick < TickCount; ++tick)
      EXPECT_EQ(ticks[tick].area, percents[tick]) << clip->toStdString() << " tick " << tick;
  }
  // The negated stretch flips every grey: the measure fires on the ticks at both flips.
  EXPECT_EQ(Decisions(Replay({*negated, QStringLiteral("--detector"), QStringLiteral("whole")})),
            QStringLiteral("....M..M.."));
}

TEST_F(ReplayTool, BadArgumentsAndUnreadableClipsFail) {
  const struct {
    QStringList arguments;
    int exitCode;
  } cases[] = {
      {{}, 2},
      {{*still, QStringLiteral("--detector"), QStringLiteral("fast")}, 2},
      {{*still, QStringLiteral("--sensitivity"), QStringLiteral("0,5")}, 2},
      {{*still, QStringLiteral("--ignore"), QStringLiteral("0,0,1")}, 2},
      {{*still, QStringLiteral("--ignore")}, 2},
      {{folder->filePath(QStringLiteral("missing.avi"))}, 1},
      {{QStringLiteral(LORVEX_REPLAY)}, 1},  // not a video
  };
  for (const auto& entry : cases) {
    QProcess replay;
    StartReplay(replay, entry.arguments);
    ASSERT_TRUE(replay.waitForFinished(60000));
    EXPECT_EQ(replay.exitCode(), entry.exitCode) << entry.arguments.join(u' ').toStdString();
    EXPECT_TRUE(replay.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(replay.readAllStandardError().isEmpty());
  }
}

// lorvex-replay CLIP [--detector whole|people] [--sensitivity P] [--ignore x,y,w,h]...
// Plays a recording through the surveillance detector at its 0.8 s ticks, as fast as it decodes,
// and prints one line per tick: the tick's time in seconds, "motion" or "still", and the moving
// area in per cent of the picture. The first tick learns the scene.
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

#include "ClipReader.h"
#include "DetectionSettings.h"

namespace {

constexpr std::chrono::milliseconds Tick{800};

const char* const Usage =
    "usage: lorvex-replay CLIP [--detector whole|people] [--sensitivity P] [--ignore x,y,w,h]...\n";

struct Arguments {
  QString clip;
  DetectionSettings settings{Detection::PeopleAndObjects, DetectionSettings::DefaultMinAreaPercent, {}};
};

std::optional<Arguments> Parse(const QStringList& words) {
  Arguments arguments;
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString& word = words[i];
    if (!word.startsWith(QStringLiteral("--"))) {
      if (!arguments.clip.isEmpty())
        return std::nullopt;
      arguments.clip = word;
      continue;
    }
    if (i + 1 >= words.size())
      return std::nullopt;
    const QString value = words[++i];
    if (word == QStringLiteral("--detector") && value == QStringLiteral("whole")) {
      arguments.settings.detection = Detection::WholePicture;
    } else if (word == QStringLiteral("--detector") && value == QStringLiteral("people")) {
      arguments.settings.detection = Detection::PeopleAndObjects;
    } else if (word == QStringLiteral("--sensitivity")) {
      bool ok = false;
      const double percent = value.toDouble(&ok);
      if (!ok || percent < 0 || percent > 100)
        return std::nullopt;
      arguments.settings.minAreaPercent = percent;
    } else if (word == QStringLiteral("--ignore")) {
      const QList<QRectF> areas = ParseIgnoredAreas(value);
      if (areas.size() != 1)
        return std::nullopt;
      arguments.settings.ignoredAreas.append(areas);
    } else {
      return std::nullopt;
    }
  }
  if (arguments.clip.isEmpty())
    return std::nullopt;
  return arguments;
}

class Replay {
public:
  explicit Replay(const DetectionSettings& settings) : detector_(settings.MakeDetector(reference_)) {}

  // Runs every tick due before the frame, on the frame shown until then.
  void Frame(const ClipReader::Frame& frame) {
    while (shown_ && nextTick_ < frame.time)
      RunTick(shown_->picture);
    shown_ = frame;
  }
  // The ticks the last frame still covers.
  void End() {
    while (shown_ && nextTick_ <= shown_->time)
      RunTick(shown_->picture);
  }

private:
  void RunTick(const QImage& picture) {
    MotionDecision decision;
    if (nextTick_ == std::chrono::nanoseconds::zero())
      detector_->Learn(picture);
    else
      decision = detector_->Decide(picture);
    std::printf("%.1f %s %.2f\n", std::chrono::duration<double>(nextTick_).count(),
                decision.motion ? "motion" : "still", decision.areaPercent);
    nextTick_ += Tick;
  }

  ReducedFrame reference_;
  std::unique_ptr<MotionDetector> detector_;
  std::optional<ClipReader::Frame> shown_;
  std::chrono::nanoseconds nextTick_{0};
};

}  // namespace

int main(int argc, char** argv) {
  QStringList words;
  for (int i = 1; i < argc; ++i)
    words.append(QString::fromLocal8Bit(argv[i]));
  const std::optional<Arguments> arguments = Parse(words);
  if (!arguments) {
    std::fputs(Usage, stderr);
    return 2;
  }
  try {
    ClipReader clip(arguments->clip);
    Replay replay(arguments->settings);
    ClipReader::Frame frame;
    while (clip.Next(frame))
      replay.Frame(frame);
    replay.End();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lorvex-replay: %s: %s\n", qPrintable(arguments->clip), error.what());
    return 1;
  }
  return 0;
}

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "DetectionSettings.h"
#include "PeopleDetector.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
// 0.5 % of the picture: a person far from the camera.
const QRect Person(400, 200, 32, 48);
const QRect PersonBefore(300, 210, 32, 48);

using Light = std::function<double(double)>;

Light Same() {
  return [](double v) { return v; };
}

// A coloured, textured place with the camera's noise, seen in the given light; people are
// dark grey blocks.
QImage Scene(unsigned seed, const Light& light, const QList<QRect>& people = {}, bool grey = false) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-5, 5);
  QImage frame(Width, Height, QImage::Format_BGR888);
  for (int y = 0; y < Height; ++y) {
    uchar* row = frame.scanLine(y);
    for (int x = 0; x < Width; ++x) {
      double colour[3] = {120 + 70 * std::sin(x / 11.0) * std::cos(y / 23.0),
                          110 + 80 * std::cos(x / 37.0 + y / 29.0),
                          100 + 60 * std::sin((x + y) / 17.0) + (x / 80 % 2) * 40};
      for (const QRect& person : people)
        if (person.contains(x, y))
          colour[0] = colour[1] = colour[2] = 40;
      if (grey) {
        const double luma = 0.114 * colour[0] + 0.587 * colour[1] + 0.299 * colour[2];
        colour[0] = colour[1] = colour[2] = luma;
      }
      for (int c = 0; c < 3; ++c)
        row[3 * x + c] = static_cast<uchar>(std::clamp(std::lround(light(colour[c])) + noise(random), 0L, 255L));
    }
  }
  return frame;
}

MotionDecision Decide(const QImage& before, const QImage& after, double minArea = 0.3,
                      QList<QRectF> ignored = {}) {
  PeopleDetector detector(minArea, std::move(ignored));
  detector.Learn(before);
  return detector.Decide(after);
}

}  // namespace

// Light that changes over the whole picture between two ticks is no motion, whatever its curve:
// small swings that leave most of the picture below the threshold as much as large ones.
TEST(PeopleDetector, AChangeOfLightIsNoMotion) {
  const struct {
    const char* name;
    Light light;
    bool grey;
  } cases[] = {
      {"sensor noise", Same(), false},
      {"exposure creeping, +12", [](double v) { return v + 12; }, false},
      {"exposure swing, gamma 0.85", [](double v) { return 255 * std::pow(v / 255, 0.85); }, false},
      {"light on, +30", [](double v) { return v + 30; }, false},
      {"light off, -45", [](double v) { return v - 45; }, false},
      {"contrast 0.7", [](double v) { return 128 + 0.7 * (v - 128); }, false},
      {"gamma 0.6", [](double v) { return 255 * std::pow(v / 255, 0.6); }, false},
      {"exposure +25 %, highlights clipped", [](double v) { return std::min(255.0, 1.25 * v + 20); }, false},
      {"night switch: grey and +10 %", [](double v) { return v + 25; }, true},
  };
  const QImage before = Scene(1, Same());
  for (const auto& entry : cases) {
    const MotionDecision decision = Decide(before, Scene(2, entry.light, {}, entry.grey));
    EXPECT_FALSE(decision.motion) << entry.name << ": " << decision.areaPercent << " %";
  }
}

// A person of 0.5 % of the picture that moved is found and framed, also while the light changes;
// an ignored area or a larger smallest area lets it pass.
TEST(PeopleDetector, APersonThatMovedIsFramedUnlessIgnoredOrTooSmall) {
  const Light brighter = [](double v) { return v + 20; };
  const struct {
    const char* name;
    QImage after;
    double minArea;
    QList<QRectF> ignored;
    bool motion;
  } cases[] = {
      {"walks in", Scene(2, Same(), {Person}), 0.3, {}, true},
      {"walks in as the light changes", Scene(2, brighter, {Person}), 0.3, {}, true},
      {"walks in where motion is ignored", Scene(2, Same(), {Person}), 0.3, {QRectF(0.55, 0.35, 0.2, 0.25)}, false},
      {"walks in, smaller than the smallest area", Scene(2, Same(), {Person}), 1.0, {}, false},
  };
  const QImage before = Scene(1, Same());
  for (const auto& entry : cases) {
    const MotionDecision decision = Decide(before, entry.after, entry.minArea, entry.ignored);
    EXPECT_EQ(decision.motion, entry.motion) << entry.name << ": " << decision.areaPercent << " %";
    if (entry.motion) {
      EXPECT_TRUE(decision.where.contains(Person.adjusted(2, 2, -2, -2))) << entry.name;
      EXPECT_TRUE(Person.adjusted(-8, -8, 8, 8).contains(decision.where)) << entry.name;
      EXPECT_GE(decision.areaPercent, 0.3) << entry.name;
    } else {
      EXPECT_TRUE(decision.where.isEmpty()) << entry.name;
    }
  }
}

// A person walking on: the frame holds both places, and the scene follows each tick, so a person
// who stops (a parked car) is quiet from the next tick on.
TEST(PeopleDetector, TheSceneFollowsEachTick) {
  PeopleDetector detector(0.3, {});
  detector.Learn(Scene(1, Same(), {PersonBefore}));
  const MotionDecision walked = detector.Decide(Scene(2, Same(), {Person}));
  EXPECT_TRUE(walked.motion);
  EXPECT_TRUE(walked.where.contains(PersonBefore.united(Person).adjusted(2, 2, -2, -2)));
  EXPECT_FALSE(detector.Decide(Scene(3, Same(), {Person})).motion);
  EXPECT_FALSE(detector.Decide(Scene(4, Same(), {Person})).motion);
}

TEST(DetectionSettings, TheChoiceMakesItsDetector) {
  ReducedFrame reference;
  const QImage before = Scene(1, Same());
  const QImage after = Scene(2, Same(), {Person});
  DetectionSettings settings;
  std::unique_ptr<MotionDetector> whole = settings.MakeDetector(reference);
  whole->Learn(before);
  EXPECT_FALSE(whole->Decide(after).motion);  // far below 30 %
  EXPECT_EQ(reference.width, Width);          // the caller's reference is the scene
  settings.detection = Detection::PeopleAndObjects;
  std::unique_ptr<MotionDetector> people = settings.MakeDetector(reference);
  people->Learn(before);
  EXPECT_TRUE(people->Decide(after).motion);
}

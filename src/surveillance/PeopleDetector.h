#pragma once

#include <QList>
#include <QRectF>
#include <array>
#include <cstdint>
#include <vector>

#include "MotionDetector.h"

// "People and objects": the frame shrunk to a grey grid about 256 cells wide (cell averages damp
// sensor and compression noise); the previous tick's grid carried into the current light by the
// tone curve the whole picture followed (for each grey of the previous grid, the median grey it
// became: exposure, contrast, gamma and clipping alike, while a person moves too few cells of
// any grey to bend it); the cells that still differ by more than the noise, opened 3x3 so specks
// vanish, are what moved. Changed over most of the picture after that correction is a change of
// light the curve could not follow (a lamp in the view): the scene is learned anew, quietly.
class PeopleDetector : public MotionDetector {
public:
  static constexpr int GridWidth = 256;
  // A cell differs by at least this much grey, or four times the noise when that is more.
  static constexpr int MinDifference = 15;
  // Changed over more than this share of the watched cells: the light, not motion.
  static constexpr double LightShare = 0.4;

  // minAreaPercent: the smallest moving area that counts. ignored: rectangles in fractions of the
  // picture where nothing counts.
  PeopleDetector(double minAreaPercent, QList<QRectF> ignored);

  void Learn(const QImage& frame) override;
  MotionDecision Decide(const QImage& frame) override;

private:
  // Previous greys are grouped by four for the tone curve.
  static constexpr int Bands = 64;
  using ToneCurve = std::array<std::uint8_t, 256>;

  void Shrink(const QImage& frame, std::vector<std::uint8_t>& grid);
  void MarkIgnored(int pictureWidth, int pictureHeight);
  void FollowLight();
  int NoiseLevel() const;
  int MarkChanged(int threshold);
  void Open();
  QRect ChangedBox() const;

  double minAreaPercent_;
  QList<QRectF> ignoredAreas_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  int cell_ = 1;
  int width_ = 0;
  int height_ = 0;
  int watched_ = 0;
  std::vector<std::uint8_t> previous_;
  std::vector<std::uint8_t> current_;
  std::vector<std::uint8_t> ignored_;
  std::vector<std::uint8_t> changed_;
  std::vector<std::uint8_t> scratch_;
  std::vector<std::uint32_t> rowSums_;
  // For each band of previous greys, how many watched cells became each grey.
  std::vector<std::uint32_t> becameHistogram_;
  ToneCurve curve_{};
};

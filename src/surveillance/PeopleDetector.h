#pragma once

#include <QList>
#include <QRectF>
#include <array>
#include <cstdint>
#include <vector>

#include "MotionDetector.h"

// "People and objects": the frame shrunk to a grid about 256 cells wide (cell averages damp
// sensor and compression noise), in grey and in each colour. The previous tick's grid is carried
// into the current light by the tone curves the whole picture followed: for each grey (and each
// colour's level) of the previous grid, the median it became. That follows exposure, contrast,
// gamma, clipping and a switch to grey alike, while a person changes too few cells of any level
// to bend it. The cells that still differ by more than the noise in grey and in a colour, opened
// 3x3 so specks vanish, are what moved. Changed over most of the picture after that is a change
// of light the curves could not follow (a lamp in the view): the scene is learned anew, quietly.
class PeopleDetector : public MotionDetector {
public:
  static constexpr int GridWidth = 256;
  // A cell differs by at least this much, or four times the grey noise when that is more.
  static constexpr int MinDifference = 15;
  // Changed over more than this share of the watched cells: the light, not motion.
  static constexpr double LightShare = 0.4;

  // minAreaPercent: the smallest moving area that counts. ignored: rectangles in fractions of the
  // picture where nothing counts.
  PeopleDetector(double minAreaPercent, QList<QRectF> ignored);

  void Learn(const QImage& frame) override;
  MotionDecision Decide(const QImage& frame) override;

private:
  // Grey, blue, green and red.
  static constexpr int Planes = 4;
  using Grid = std::array<std::vector<std::uint8_t>, Planes>;
  using ToneCurve = std::array<std::uint8_t, 256>;

  void Shrink(const QImage& frame, Grid& grid);
  void MarkIgnored();
  void FollowLight(int plane);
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
  Grid previous_;
  Grid current_;
  std::vector<std::uint8_t> ignored_;
  std::vector<std::uint8_t> changed_;
  std::vector<std::uint8_t> scratch_;
  std::vector<std::uint8_t> eroded_;
  std::array<std::vector<std::uint32_t>, Planes> rowSums_;
  // For each band of previous levels, how many watched cells became each level.
  std::vector<std::uint32_t> becameHistogram_;
  std::array<ToneCurve, Planes> curves_{};
};

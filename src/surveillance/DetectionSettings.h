#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

#include "Motion.h"
#include "MotionDetector.h"

// Which detector decides, in the order of the detection list ComboBoxSurvDetect.
enum class Detection { WholePicture = 0, PeopleAndObjects = 1 };

// How surveillance decides what moved.
struct DetectionSettings {
  static constexpr double DefaultMinAreaPercent = 0.3;

  Detection detection = Detection::WholePicture;
  // The smallest moving area that counts, in per cent of the picture ("People and objects").
  double minAreaPercent = DefaultMinAreaPercent;
  // Where nothing counts, in fractions of the picture from its top left ("People and objects").
  QList<QRectF> ignoredAreas;

  // The detector these settings choose; the whole-picture one keeps its scene in reference.
  std::unique_ptr<MotionDetector> MakeDetector(ReducedFrame& reference) const;
};

// The sensitivity as typed: a decimal number with a point from 0 to 100; else the default.
double ParseMinAreaPercent(const QString& text);
// SurvIgnoreAreas: "x,y,w,h" fractions of the picture, rectangles separated by ";". A rectangle
// that is not four numbers, or not inside the picture with some area, is left out.
QList<QRectF> ParseIgnoredAreas(const QString& text);
QString FormatIgnoredAreas(const QList<QRectF>& areas);

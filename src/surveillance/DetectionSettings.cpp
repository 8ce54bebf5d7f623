/*
 * Builds the motion detector the settings choose, and converts the sensitivity and ignored areas
 * between their text forms and values. Text that does not parse falls back to the default or is
 * skipped.
 */
#include "DetectionSettings.h"

#include <QStringList>

#include "PeopleDetector.h"
#include "WholePictureDetector.h"

std::unique_ptr<MotionDetector> DetectionSettings::MakeDetector(ReducedFrame& reference) const {
  // Every other choice, the default WholePicture included, gives the detector that keeps its scene
  // in reference.
  if (detection == Detection::PeopleAndObjects)
    return std::make_unique<PeopleDetector>(minAreaPercent, ignoredAreas);
  return std::make_unique<WholePictureDetector>(reference);
}

double ParseMinAreaPercent(const QString& text) {
  bool ok = false;
  const double percent = text.trimmed().toDouble(&ok);  // the C locale: a point, never a comma
  // Unreadable text, or a value outside 0 to 100 such as "150", gives DefaultMinAreaPercent (0.3).
  return ok && percent >= 0 && percent <= 100 ? percent : DetectionSettings::DefaultMinAreaPercent;
}

QList<QRectF> ParseIgnoredAreas(const QString& text) {
  QList<QRectF> areas;
  for (const QString& entry : text.split(u';', Qt::SkipEmptyParts)) {
    const QStringList numbers = entry.split(u',');
    // An entry that is not exactly four comma-separated parts is skipped, and the entries around
    // it still count.
    if (numbers.size() != 4)
      continue;
    double values[4];
    bool all = true;
    for (int i = 0; i < 4; ++i) {
      bool ok = false;
      values[i] = numbers[i].trimmed().toDouble(&ok);
      all = all && ok;
    }
    const QRectF area(values[0], values[1], values[2], values[3]);
    // The 1.0001 bound lets rounded four-decimal values pass: x 0.3334 with width 0.6667 ends at
    // 1.0001.
    if (all && area.width() > 0 && area.height() > 0 && area.left() >= 0 && area.top() >= 0 &&
        area.right() <= 1.0001 && area.bottom() <= 1.0001)
      areas.append(area);
  }
  return areas;
}

QString FormatIgnoredAreas(const QList<QRectF>& areas) {
  QStringList entries;
  for (const QRectF& area : areas)
    entries.append(QStringLiteral("%1,%2,%3,%4")
                       .arg(area.x(), 0, 'f', 4)
                       .arg(area.y(), 0, 'f', 4)
                       .arg(area.width(), 0, 'f', 4)
                       .arg(area.height(), 0, 'f', 4));
  // Each number is written with four decimals. An empty list gives an empty text, which parses
  // back to no areas.
  return entries.join(u';');
}

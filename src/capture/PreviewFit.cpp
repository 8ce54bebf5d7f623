/*
 * Example: a 640x480 picture in a 1000x600 area has ratio 1.33 against the area's 1.67, so the
 * result is 800x600. An empty picture gets the whole area.
 */
#include "PreviewFit.h"

#include <cmath>

QSize FitPreview(QSize picture, QSize area) {
  if (picture.isEmpty())
    return area;
  const float pictureRatio = static_cast<float>(picture.width()) / static_cast<float>(picture.height());
  const float areaRatio = static_cast<float>(area.width()) / static_cast<float>(area.height());
  if (areaRatio > pictureRatio)
    return QSize(static_cast<int>(std::lrintf(pictureRatio * static_cast<float>(area.height()))),
                 area.height());
  return QSize(area.width(),
               static_cast<int>(std::lrintf(static_cast<float>(area.width()) / pictureRatio)));
}

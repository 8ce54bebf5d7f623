#pragma once

#include <QImage>
#include <QString>

#include "CaptureBitmap.h"

// A 24-bit picture written as the capture file, as the camera writes its frames.
inline bool WritePictureBmp(const QImage& picture, const QString& path) {
  return picture.format() == QImage::Format_BGR888 &&
         WriteBmp24(picture.constBits(), picture.width(), picture.height(),
                    picture.bytesPerLine(), path);
}

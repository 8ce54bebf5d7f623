#pragma once

#include <QImage>
#include <QRandomGenerator>

// A 24-bit picture of random bytes, the same for the same seed: no pattern that a fault in a
// blur or a reduction could hide behind.
inline QImage RandomFrame(int width, int height, quint32 seed) {
  QImage frame(width, height, QImage::Format_BGR888);
  QRandomGenerator random(seed);
  for (int y = 0; y < height; ++y) {
    uchar* row = frame.scanLine(y);
    for (int i = 0; i < 3 * width; ++i)
      row[i] = static_cast<uchar>(random.bounded(256));
  }
  return frame;
}

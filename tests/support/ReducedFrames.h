#pragma once

#include <QImage>
#include <QRgb>

#include "Motion.h"

// The 16 colours that a reduced frame's pixels index.
inline const QRgb MotionPalette[16] = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// A frame reduced in one call; the program reduces into a frame it keeps.
inline ReducedFrame ReduceForMotion(const QImage& frame) {
  ReducedFrame reduced;
  ReduceForMotion(frame, reduced);
  return reduced;
}

// The palette index of one pixel of a reduced frame.
inline int PixelIndex(const ReducedFrame& reduced, int x, int y) {
  const std::uint8_t byte = reduced.bits[static_cast<std::size_t>(y) * reduced.stride + x / 2];
  return x % 2 ? byte & 0x0F : byte >> 4;
}

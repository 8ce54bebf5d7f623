#pragma once

#include <cstdint>

#include "BlurParts.h"

class QImage;

struct BlurPixel {
  std::uint8_t blue, green, red;
};

void MakeBlurKernel(BlurKernel& kernel, double radius, double largest, double granularity);
std::uint8_t ClampToByte(double x);
// Replaces the line by its filtered values, all computed from the line as it was.
void BlurLine(BlurPixel* line, int n, const BlurKernel& kernel, BlurPixel* work);

// Blurs a 24-bit picture (QImage::Format_BGR888) in place on the calling thread, from the top
// row down: every row, then every column, with the edge pixels repeated; each pass truncates.
// Tells the rows it wants and those it has finished. Any other format raises "GBlur only works
// for 24-bit bitmaps" and leaves the picture untouched.
void GaussianBlurInOrder(QImage& bitmap, double radius, const RowsWanted& rowsWanted,
                         const RowsDone& rowsDone);

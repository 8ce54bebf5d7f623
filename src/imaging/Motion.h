#pragma once

#include <cstdint>
#include <vector>

#include "VectorInstructions.h"

class QImage;

// A frame reduced for motion: 4 bits per pixel indexing the 16-colour palette of black, the
// dark colours, grey 128, silver 192, the bright colours and white (indexes 0, 1..6, 7, 8, 9..14
// and 15), two pixels a byte (the left one in the high half), each row padded to a multiple of 4
// bytes.
struct ReducedFrame {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bits;
};

// Every pixel becomes grey, (red + green + blue) div 3, and then the nearest grey of the palette:
// index 0, 7, 8 or 15. The ties 64 and 160 go to 0 and 7. A frame that is not 24-bit is brought
// to 24 bits first. Into an existing reduced frame, reusing its memory.
void ReduceForMotion(const QImage& frame, ReducedFrame& reduced,
                     VectorInstructions use = BestVectorInstructions());

// The percentage of differing pixel bytes (padding not compared), rounded half to even; 0 for
// frames of different sizes or without pixels.
int FrameDifferencePercent(const ReducedFrame& a, const ReducedFrame& b);

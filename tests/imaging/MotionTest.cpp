/*
 * Checks the motion detector's reduced frames: ReduceForMotion turns a 24-bit frame into 4-bit
 * palette indices packed two to a byte, rows padded to a stride; PixelIndex reads one index back,
 * and FrameDifferencePercent compares two reduced frames of one size. NearestPaletteIndex restates
 * the palette rule on its own, so random frames can be checked pixel by pixel under each vector
 * instruction set the processor reports. FramesDifferingIn builds pairs differing in a chosen
 * count of bytes, which pins down the rounding of the percentage.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "Motion.h"
#include "RandomFrame.h"
#include "ReducedFrames.h"

namespace {

// BGR888 is the 24-bit layout the reduction reads directly.
QImage Filled(int width, int height, QColor colour) {
  QImage frame(width, height, QImage::Format_BGR888);
  frame.fill(colour);
  return frame;
}

// The index by the definition: grey (r + g + b) div 3, then the palette entry nearest by the sum
// of squared differences; the ties 64 and 160 take the lower index.
int NearestPaletteIndex(int red, int green, int blue) {
  // Integer division truncates: pure red gives 255 / 3 = 85.
  const int grey = (red + green + blue) / 3;
  int best = 0;
  // -1 marks that no entry has been measured yet, so the first entry always becomes the best.
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = grey - qRed(MotionPalette[i]);
    const long dg = grey - qGreen(MotionPalette[i]);
    const long db = grey - qBlue(MotionPalette[i]);
    const long distance = dr * dr + dg * dg + db * db;
    // Only a strictly smaller distance replaces the best, which is how an equal distance keeps the
    // lower index.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// A reduced frame of one row whose first `differing` bytes differ from the other's.
std::pair<ReducedFrame, ReducedFrame> FramesDifferingIn(int width, int height, int differing) {
  const ReducedFrame a = ReduceForMotion(Filled(width, height, Qt::black));
  ReducedFrame b = a;
  // Two pixels a byte, an odd width rounding up: 5 pixels take 3 bytes, 400 take 200.
  const int rowBytes = (width + 1) / 2;
  for (int i = 0; i < differing; ++i)
    b.bits[static_cast<std::size_t>(i / rowBytes) * b.stride + i % rowBytes] = 0x77;
  return {a, b};
}

}  // namespace

TEST(Motion, GreyClassesAndTies) {
  struct Case {
    QColor colour;
    int index;
  };
  // The cases sit on either side of the ties at grey 64 and 160: (0, 0, 194) gives 194 / 3 = 64
  // and index 0, (0, 0, 195) gives 65 and index 7, and (100, 95, 0) gives 195 / 3 = 65 as well.
  const Case cases[] = {
      {QColor(255, 0, 0), 7},     {QColor(10, 10, 10), 0},    {QColor(255, 255, 254), 15},
      {QColor(63, 63, 63), 0},    {QColor(64, 64, 64), 0},    {QColor(65, 65, 65), 7},
      {QColor(159, 159, 159), 7}, {QColor(160, 160, 160), 7}, {QColor(161, 161, 161), 8},
      {QColor(223, 223, 223), 8}, {QColor(224, 224, 224), 15}, {QColor(0, 0, 194), 0},
      {QColor(0, 0, 195), 7},     {QColor(0, 195, 0), 7},     {QColor(100, 95, 0), 7},
  };
  for (const Case& c : cases) {
    // Three pixels wide puts pixel 0 in the high half of byte 0 and pixel 2 in the high half of
    // byte 1, beside the spare half.
    const ReducedFrame reduced = ReduceForMotion(Filled(3, 1, c.colour));
    EXPECT_EQ(PixelIndex(reduced, 0, 0), c.index) << c.colour.name().toStdString();
    EXPECT_EQ(PixelIndex(reduced, 2, 0), c.index);
  }
}

TEST(Motion, ReducedLayoutHoldsTwoPixelsAByte) {
  QImage frame(5, 2, QImage::Format_BGR888);
  const QColor row[] = {Qt::black, Qt::white, QColor(128, 128, 128), QColor(192, 192, 192), Qt::white};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x)
      frame.setPixelColor(x, y, row[x]);
  const ReducedFrame reduced = ReduceForMotion(frame);
  // Five pixels fill three bytes, padded to a stride of four.
  EXPECT_EQ(reduced.stride, 4);
  ASSERT_EQ(reduced.bits.size(), 8u);
  // The left pixel takes the high half: black 0 and white 15 give 0x0F, grey 128 and 192 give 7
  // and 8 as 0x78, white and the spare half give 0xF0, and the padding byte is 0.
  const std::uint8_t expected[] = {0x0F, 0x78, 0xF0, 0x00};
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(reduced.bits[static_cast<std::size_t>(y * 4 + i)], expected[i]) << y << "/" << i;
}

// Random frames whose widths are no multiple of a vector's pixels, one small enough for one
// core and one large enough to be split over two; every instruction set this processor has.
TEST(Motion, WideFramesReduceAsTheDefinitionSays) {
  for (const auto& [width, height] : {std::pair{333, 61}, {701, 301}}) {
    const QImage frame = RandomFrame(width, height, static_cast<quint32>(width));
    for (const VectorInstructions use : {VectorInstructions::Portable, VectorInstructions::Avx2,
                                         VectorInstructions::Avx512}) {
      // The sets are ordered Portable, Avx2, Avx512, so anything above the best one available is
      // skipped.
      if (use > BestVectorInstructions())
        continue;
      ReducedFrame reduced;
      ReduceForMotion(frame, reduced, use);
      for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
          const QColor c = frame.pixelColor(x, y);
          ASSERT_EQ(PixelIndex(reduced, x, y), NearestPaletteIndex(c.red(), c.green(), c.blue()))
              << width << "x" << height << " at " << x << "," << y << " set " << static_cast<int>(use);
        }
    }
  }
}

TEST(Motion, DifferencePercentRoundsHalfToEven) {
  struct Case {
    int width, height, differing, percent;
  };
  // With 320 × 240 a row has 160 bytes, 38400 in all: 11520 is exactly 30 %, 11712 is 30.5 % and
  // goes to the even 30, 11713 passes the half and gives 31; on 400 × 1 one byte of 200 is 0.5 %
  // and gives 0, three are 1.5 % and give 2.
  const Case cases[] = {
      {320, 240, 0, 0},         {320, 240, 38400, 100},  {320, 240, 11520, 30},
      {320, 240, 11712, 30},    {320, 240, 11713, 31},   {400, 1, 1, 0},
      {400, 1, 3, 2},           {399, 1, 3, 2},
  };
  for (const Case& c : cases) {
    const auto [a, b] = FramesDifferingIn(c.width, c.height, c.differing);
    EXPECT_EQ(FrameDifferencePercent(a, b), c.percent) << c.differing;
  }
}

TEST(Motion, ComparingNeedsFramesOfOneSizeWithPixels) {
  const ReducedFrame small = ReduceForMotion(Filled(320, 240, Qt::black));
  const ReducedFrame other = ReduceForMotion(Filled(320, 239, Qt::white));
  // Frames of different heights, or an empty frame on either side, give 0 rather than an error.
  EXPECT_EQ(FrameDifferencePercent(small, other), 0);
  EXPECT_EQ(FrameDifferencePercent(small, ReducedFrame{}), 0);
  EXPECT_EQ(FrameDifferencePercent(ReducedFrame{}, ReducedFrame{}), 0);
}

TEST(Motion, OnlyAChangeOfClassCounts) {
  const auto percent = [](int before, int after) {
    return FrameDifferencePercent(ReduceForMotion(Filled(64, 48, QColor(before, before, before))),
                                  ReduceForMotion(Filled(64, 48, QColor(after, after, after))));
  };
  // Grey 100 and 150 fall in the same class, so nothing counts; 159 and 161 lie across the tie at
  // 160 and every pixel counts.
  EXPECT_EQ(percent(100, 150), 0);
  EXPECT_EQ(percent(159, 161), 100);
}

TEST(Motion, TheSpareHalfOfAnOddRowAndThePaddingNeverCount) {
  // The spare low half of an odd row's last byte is always 0, whatever the picture.
  for (const QColor colour : {QColor(Qt::white), QColor(Qt::black), QColor(200, 190, 180)})
    EXPECT_EQ(ReduceForMotion(Filled(7, 1, colour)).bits[3] & 0x0F, 0);
  const ReducedFrame a = ReduceForMotion(Filled(5, 3, Qt::black));
  ReducedFrame b = ReduceForMotion(Filled(5, 3, Qt::white));
  EXPECT_EQ(FrameDifferencePercent(a, b), 100);
  b = a;
  ASSERT_EQ(b.stride, 4);
  for (int y = 0; y < 3; ++y)
    b.bits[static_cast<std::size_t>(y * b.stride + 3)] = 0xAA;  // padding only
  EXPECT_EQ(FrameDifferencePercent(a, b), 0);
}

TEST(Motion, FramesOfOtherDepthsAreBroughtToTwentyFourBits) {
  QImage frame(4, 2, QImage::Format_RGB32);
  frame.fill(QColor(255, 255, 255));
  // An RGB32 frame is converted first, and white still lands on index 15.
  EXPECT_EQ(PixelIndex(ReduceForMotion(frame), 3, 1), 15);
}

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <string>

#include "FastBlur.h"
#include "GaussianBlur.h"
#include "RandomFrame.h"
#include "ReferenceBlur.h"

namespace {

QImage Uniform(int width, int height, int value) {
  QImage frame(width, height, QImage::Format_BGR888);
  frame.fill(QColor(value, value, value));
  return frame;
}

// The program's blur, the rows all there from the start.
void Blur(QImage& frame, double radius) {
  GaussianBlurInOrder(frame, radius, [](int) {}, [](int) {});
}

// Compares the pixel bytes only: the rows' padding is not part of the picture.
int DifferingBytes(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int i = 0; i < 3 * a.width(); ++i)
      differing += a.constScanLine(y)[i] != b.constScanLine(y)[i];
  return differing;
}

}  // namespace

TEST(GaussianBlur, KernelsOfTheProgramsRadii) {
  const std::vector<std::vector<double>> expected = {
      {0.4026200, 0.2442013, 0.0544887},
      {0.2005654, 0.1769983, 0.1216491, 0.0651141, 0.0271436, 0.0088122},
      {0.1335712, 0.1263530, 0.1069555, 0.0810150, 0.0549128, 0.0333063, 0.0180769, 0.0087794,
       0.0038155},
      {0.1001306, 0.0970499, 0.0883650, 0.0755826, 0.0607323, 0.0458431, 0.0325077, 0.0216548,
       0.0135512, 0.0079663, 0.0043994, 0.0022824},
      {0.0800827, 0.0784970, 0.0739257, 0.0668907, 0.0581520, 0.0485726, 0.0389804, 0.0300559,
       0.0222660, 0.0158483, 0.0108380, 0.0071211, 0.0044954, 0.0027266, 0.0015889},
  };
  const int shifts[] = {28, 30, 32, 32, 33};
  for (int radius = 1; radius <= 5; ++radius) {
    BlurKernel kernel;
    MakeBlurKernel(kernel, radius, 255, 1);
    const auto& weights = expected[static_cast<std::size_t>(radius - 1)];
    ASSERT_EQ(kernel.halfWidth, weights.size() - 1) << "radius " << radius;
    for (std::size_t k = 0; k < weights.size(); ++k) {
      EXPECT_NEAR(kernel.Weight(static_cast<int>(k)), weights[k], 5e-8) << radius << "/" << k;
      EXPECT_EQ(kernel.Weight(-static_cast<int>(k)), kernel.Weight(static_cast<int>(k)));
    }
    const std::optional<IntegerKernel> exact = MakeIntegerKernel(kernel);
    ASSERT_TRUE(exact.has_value()) << "radius " << radius;  // the fast path is taken
    EXPECT_EQ(exact->shift, shifts[radius - 1]);
  }
}

// The vector paths take a result from one byte of a 32-bit lane and weight parts from signed
// 16-bit halves: kernels that could overflow either are left to the reference blur.
TEST(GaussianBlur, KernelsTheFastBlurCannotHoldAreRefused) {
  struct Case {
    const char* what;
    float centre, side;
    bool exact;
  };
  const float step = 1.0f / 65536;
  const Case cases[] = {{"weights summing to 1", 0.375f + 2 * step, 0.3125f - step, true},
                        {"a white picture would pass 255", 0.375f + step, 0.375f, false},
                        {"centre part above 2^15", 0.5f + 2 * step, 0.25f - step, false}};
  for (const Case& c : cases) {
    BlurKernel kernel;
    kernel.weights[100] = c.centre;
    kernel.weights[99] = kernel.weights[101] = c.side;
    EXPECT_EQ(MakeIntegerKernel(kernel).has_value(), c.exact) << c.what;
  }
}

TEST(GaussianBlur, HalfWidthLimits) {
  const std::pair<double, int> cases[] = {{0.5, 1}, {50, 99}, {500, 99}};
  for (const auto& [radius, halfWidth] : cases) {
    BlurKernel kernel;
    MakeBlurKernel(kernel, radius, 255, 1);
    EXPECT_EQ(kernel.halfWidth, halfWidth) << radius;
  }
}

TEST(GaussianBlur, Clamps) {
  EXPECT_EQ(ClampIndex(0, 9, -3), 0);
  EXPECT_EQ(ClampIndex(0, 9, 12), 9);
  EXPECT_EQ(ClampIndex(0, 9, 4), 4);
  EXPECT_EQ(ClampToByte(-0.5), 0);
  EXPECT_EQ(ClampToByte(254.999), 254);
  EXPECT_EQ(ClampToByte(255.0), 255);
  EXPECT_EQ(ClampToByte(300.0), 255);
}

TEST(GaussianBlur, AnEdgeOfBlackAndWhite) {
  for (auto blur : {Blur, GaussianBlurReference}) {
    QImage frame(12, 4, QImage::Format_BGR888);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 12; ++x)
        frame.setPixelColor(x, y, x < 6 ? Qt::black : Qt::white);
    blur(frame, 1);
    const int expected[] = {0, 0, 0, 0, 13, 76, 178, 241, 255, 255, 255, 255};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 12; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(frame.constScanLine(y)[3 * x + c], expected[x]) << x << "," << y;
  }
}

TEST(GaussianBlur, UniformAreasNeverGetBrighter) {
  struct Case {
    int radius, value, result;
  };
  const Case cases[] = {{1, 100, 100}, {3, 100, 100}, {1, 255, 255}, {2, 100, 98},
                        {4, 100, 98},  {5, 100, 98},  {2, 255, 253}, {5, 1, 0}};
  for (const Case& c : cases) {
    QImage frame = Uniform(40, 30, c.value);
    Blur(frame, c.radius);
    EXPECT_EQ(frame, Uniform(40, 30, c.result)) << c.radius << "/" << c.value;
  }
}

TEST(GaussianBlur, AOnePixelWidePictureIsMixedByTheColumnPassOnly) {
  QImage frame(1, 6, QImage::Format_BGR888);
  const int values[] = {0, 0, 0, 255, 255, 255};
  for (int y = 0; y < 6; ++y)
    frame.setPixelColor(0, y, QColor(values[y], values[y], values[y]));
  QImage reference = frame;
  Blur(frame, 1);
  GaussianBlurReference(reference, 1);
  EXPECT_EQ(DifferingBytes(frame, reference), 0);
  EXPECT_EQ(frame.pixelColor(0, 2).red(), 76);  // as the row example, down the column
  EXPECT_EQ(frame.pixelColor(0, 3).red(), 178);
}

TEST(GaussianBlur, OnlyTwentyFourBitPicturesAreBlurred) {
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Indexed8,
                                      QImage::Format_RGB888}) {
    QImage frame(8, 8, format);
    frame.fill(0);
    frame.setPixel(4, 4, format == QImage::Format_Indexed8 ? 1 : 0xFFFFFF);
    if (format == QImage::Format_Indexed8)
      frame.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const QImage before = frame;
    try {
      Blur(frame, 1);
      FAIL() << "no error for format " << format;
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), "GBlur only works for 24-bit bitmaps");
    }
    EXPECT_EQ(frame, before);
  }
}

TEST(GaussianBlur, PicturesWithoutPixelsAreLeftAlone) {
  QImage empty;  // the toolkit keeps no format for a picture without pixels
  Blur(empty, 3);
  GaussianBlurReference(empty, 3);
  EXPECT_TRUE(empty.isNull());
}

// Small tests cannot tell a near miss: compare with the reference on large random frames too,
// with sizes that are no multiple of a vector's bytes and bands whose seams fall anywhere (a
// frame lower than the kernel's reach among them), with each row checked as it is reported
// finished.
TEST(GaussianBlur, FastBlurMatchesTheReferenceByteForByte) {
  struct Case {
    int width, height;
    double radius;
  };
  const Case cases[] = {{641, 479, 1}, {640, 480, 2},  {333, 201, 3},    {1280, 720, 3},
                        {17, 1000, 4}, {1280, 720, 5}, {5, 7, 5},        {1000, 3, 2},
                        {1921, 1081, 1}, {3001, 30, 5}, {20000, 3, 5},   {320, 240, 0.7},
                        {320, 241, 1.5}, {301, 200, 2.3}, {200, 150, 7.5}};
  quint32 seed = 1;
  for (const Case& c : cases) {
    const QImage frame = RandomFrame(c.width, c.height, seed++);
    QImage reference = frame;
    GaussianBlurReference(reference, c.radius);
    const auto where = [&c](const char* how) {
      return std::to_string(c.width) + "x" + std::to_string(c.height) + " radius " +
             std::to_string(c.radius) + " " + how;
    };
    // In order, the rows filled in only as the blur asks for them: a row read before it is
    // asked for still holds the filler and spoils the result.
    QImage inOrder = frame;
    inOrder.fill(QColor(0xA5, 0x5A, 0xFF));
    int loaded = 0, reported = 0;
    const auto load = [&](int rows) {
      EXPECT_GE(rows, loaded) << where("in order");
      for (; loaded < rows; ++loaded)
        std::memcpy(inOrder.scanLine(loaded), frame.constScanLine(loaded), 3 * c.width);
    };
    GaussianBlurInOrder(inOrder, c.radius, load, [&](int rows) {
      EXPECT_GT(rows, reported) << where("in order");
      for (int y = reported; y < rows; ++y)
        EXPECT_EQ(std::memcmp(inOrder.constScanLine(y), reference.constScanLine(y), 3 * c.width), 0)
            << where("in order") << " row " << y;
      reported = rows;
    });
    EXPECT_EQ(reported, c.height) << where("in order");
    EXPECT_EQ(DifferingBytes(inOrder, reference), 0) << where("in order");

    // Every instruction set this processor has, down to the portable one.
    BlurKernel kernel;
    MakeBlurKernel(kernel, c.radius, 255, 1);
    const std::optional<IntegerKernel> exact = MakeIntegerKernel(kernel);
    if (!exact)
      continue;
    for (const VectorInstructions use : {VectorInstructions::Portable, VectorInstructions::Avx2,
                                         VectorInstructions::Avx512}) {
      if (use > BestVectorInstructions())
        continue;
      QImage with = frame;
      FastGaussianBlurInOrder(with, *exact, [](int) {}, [](int) {}, use);
      EXPECT_EQ(DifferingBytes(with, reference), 0) << where("set ") << static_cast<int>(use);
    }
  }
}

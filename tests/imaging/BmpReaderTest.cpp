#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

#include "BmpReader.h"
#include "CaptureBitmap.h"
#include "PictureFile.h"

TEST(BmpFile, WritesAComplete24BitBitmapThatQImageReads) {
  QTemporaryDir dir;
  QImage picture(5, 3, QImage::Format_BGR888);  // odd width: rows are padded
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      picture.setPixelColor(x, y, QColor(x * 50, y * 100, 7));
  const QString path = dir.path() + QStringLiteral("/Capture.bmp");
  ASSERT_TRUE(WritePictureBmp(picture, path));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.size(), 54 + 16 * 3);
  EXPECT_EQ(bytes.left(2), "BM");
  EXPECT_EQ(static_cast<int>(bytes[28]), 24);  // bits per pixel

  const QImage read(path);
  ASSERT_EQ(read.size(), picture.size());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(read.pixelColor(x, y), picture.pixelColor(x, y));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// What the program writes it reads back byte for byte, with and without row padding, each
// picture smaller than the last so that no tail of an earlier one may stay; a link put where the
// capture file goes is not followed.
TEST(BmpFile, RoundTripsAndRefusesALink) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/Capture.bmp");
  for (const int width : {640, 5, 4}) {
    QImage picture(width, 7, QImage::Format_BGR888);
    for (int y = 0; y < 7; ++y)
      for (int i = 0; i < 3 * width; ++i)
        picture.scanLine(y)[i] = static_cast<uchar>(i * 7 + y * 31);
    ASSERT_TRUE(WritePictureBmp(picture, path));
    EXPECT_EQ(QFileInfo(path).size(), 54 + 7 * ((3 * width + 3) & ~3)) << width;
    const QImage read = ReadBmp24(path);
    ASSERT_EQ(read.size(), picture.size()) << width;
    for (int y = 0; y < 7; ++y)
      EXPECT_EQ(std::memcmp(read.constScanLine(y), picture.constScanLine(y), 3 * width), 0) << width;
  }
  const QString target = dir.path() + QStringLiteral("/elsewhere");
  QFile(target).open(QIODevice::WriteOnly);
  QFile::remove(path);
  ASSERT_TRUE(QFile::link(target, path));
  QImage picture(2, 2, QImage::Format_BGR888);
  picture.fill(Qt::red);
  EXPECT_FALSE(WritePictureBmp(picture, path));
  EXPECT_EQ(QFileInfo(target).size(), 0);
}

TEST(BmpFile, AnUnwritablePathLeavesNothing) {
  QTemporaryDir dir;
  QImage picture(2, 2, QImage::Format_BGR888);
  picture.fill(Qt::red);
  EXPECT_FALSE(WritePictureBmp(picture, dir.path() + QStringLiteral("/missing/Capture.bmp")));
  EXPECT_FALSE(WritePictureBmp(QImage(), dir.path() + QStringLiteral("/Capture.bmp")));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(BmpFile, ReadsOtherBitmapKindsAsTwentyFourBits) {
  QTemporaryDir dir;
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(QColor(10, 20, 30));
  picture.setPixelColor(2, 1, QColor(200, 100, 50));
  const QString path = dir.path() + QStringLiteral("/Capture.bmp");
  ASSERT_TRUE(picture.save(path, "BMP"));
  const QImage read = ReadBmp24(path);
  ASSERT_EQ(read.format(), QImage::Format_BGR888);
  EXPECT_EQ(read.pixelColor(0, 0), QColor(10, 20, 30));
  EXPECT_EQ(read.pixelColor(2, 1), QColor(200, 100, 50));

  QFile garbage(path);
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("BM not really a bitmap");
  garbage.close();
  EXPECT_TRUE(ReadBmp24(path).isNull());
  EXPECT_TRUE(ReadBmp24(dir.path() + QStringLiteral("/absent.bmp")).isNull());
}

// The capture file is read in bands as its rows are asked for. A file shorter than its header
// says is no picture; one cut short after it was opened is told, the rows not read made black.
TEST(BmpReader, ReadsBandsAsAskedAndTellsAFileCutShort) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/Capture.bmp");
  QImage picture(333, 1000, QImage::Format_BGR888);
  for (int y = 0; y < picture.height(); ++y)
    for (int i = 0; i < 3 * picture.width(); ++i)
      picture.scanLine(y)[i] = static_cast<uchar>(i * 13 + y * 7 + 1);
  ASSERT_TRUE(WritePictureBmp(picture, path));
  const qint64 rowBytes = 1000;  // 999 bytes, padded to 4
  const auto sameRow = [&picture](const QImage& read, int y) {
    return std::memcmp(read.constScanLine(y), picture.constScanLine(y), 999) == 0;
  };

  BmpReader reader(path);
  ASSERT_EQ(reader.Picture().size(), picture.size());
  reader.ReadRows(1);
  EXPECT_TRUE(sameRow(reader.Picture(), 0));
  EXPECT_FALSE(reader.Failed());
  ASSERT_TRUE(QFile::resize(path, 54 + 600 * rowBytes));
  reader.ReadRows(1000);
  EXPECT_TRUE(reader.Failed());
  EXPECT_TRUE(sameRow(reader.Picture(), 1));  // the first band was read with row 0
  const QImage& read = reader.Picture();
  EXPECT_TRUE(std::all_of(read.constScanLine(999), read.constScanLine(999) + 999,
                          [](uchar byte) { return byte == 0; }));

  EXPECT_TRUE(BmpReader(path).Picture().isNull());
  EXPECT_TRUE(ReadBmp24(path).isNull());
}

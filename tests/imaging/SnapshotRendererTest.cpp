/*
 * Checks the snapshot path: CaptionFor builds the caption text, CaptionLeft and CaptionTop place
 * it, StampCaption blends a band across the frame's width under the text and draws it, and
 * RenderJpeg runs the blur, the caption and the JPEG compression together while asking for source
 * rows only as it needs them. The fixture drives SnapshotRenderer::SaveAsJPEG from a GStreamer
 * test source of one colour, so header fields, band colours and the absence of files after
 * failures can be checked. Expected pixels and bytes come from GaussianBlurReference, CompressJpeg
 * and the blend formula restated here, never from the renderer itself.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <jpeglib.h>

#include "DateTimeText.h"
#include "GstCapture.h"
#include "JpegWriter.h"
#include "RandomFrame.h"
#include "ReferenceBlur.h"
#include "SnapshotRenderer.h"

namespace {

// A camera of one colour (blue 0xC0, green 0x80, red 0x40) through the real GStreamer path.
CaptureDriver SolidColourCamera() {
  return CaptureDriver{QStringLiteral("Test pattern 1.22"), [] {
                         return gst_parse_bin_from_description(
                             "videotestsrc is-live=true pattern=solid-color "
                             "foreground-color=0xFF4080C0", TRUE, nullptr);
                       }};
}

struct DecodedJpeg {
  // The defaults make an unopened file fail the checks: zero sizes, and progressive true against
  // the baseline expectation.
  int width = 0, height = 0, components = 0;
  bool progressive = true;
  int firstLuminanceQuantiser = 0;
};

DecodedJpeg Decode(const QString& path) {
  DecodedJpeg decoded;
  std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
  // A file that cannot be opened gives the defaults.
  if (!file)
    return decoded;
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  // Only the header is read; the quantisation tables come with it, and table 0 entry 0 is the
  // luminance DC quantiser.
  jpeg_read_header(&info, TRUE);
  decoded = {static_cast<int>(info.image_width), static_cast<int>(info.image_height),
             info.num_components, info.progressive_mode != 0,
             info.quant_tbl_ptrs[0] ? info.quant_tbl_ptrs[0]->quantval[0] : 0};
  jpeg_destroy_decompress(&info);
  std::fclose(file);
  return decoded;
}

class SnapshotRendererTest : public testing::Test {
protected:
  void SetUp() override {
    area.setFixedSize(352, 288);
    // SetUp lists the drivers and sets the capture file but does not connect, so a test that wants
    // frames calls Connect first and one that wants none simply does not.
    capture.ListCaptureDrivers();
    capture.SetSingleImageFile(dir.path() + QStringLiteral("/Capture.bmp"));
  }
  void Connect() {
    capture.SetDriverIndex(0);
    capture.StartVideoPreview();
  }
  QString Target() const { return dir.path() + QStringLiteral("/snapshot.jpg"); }

  // Members are built in declaration order: the folder and the area exist before the capture that
  // takes the area, and the capture before the renderer over it.
  QTemporaryDir dir;
  QWidget area;
  GstCapture capture{&area, [] { return QList<CaptureDriver>{SolidColourCamera()}; }};
  SnapshotRenderer renderer{capture};
  QString caption;
};

}  // namespace

// Per channel (w * band + (255 - w) * pixel) div 256, w being the band's weight.
TEST(Caption, TheBandMixesIntoThePixel) {
  struct Case {
    ColorValue band;
    QColor pixel, expected;
  };
  // The cases show a weight of 110: a black band on white gives 145 × 255 div 256 = 144, white on
  // 200 gives (110 × 255 + 145 × 200) div 256 = 57050 div 256 = 222, and white on white 254; the
  // lowest byte of a ColorValue lands in red, 110 × 255 div 256 = 109.
  const Case cases[] = {{ColorBlack, Qt::white, QColor(144, 144, 144)},
                        {ColorWhite, QColor(200, 200, 200), QColor(222, 222, 222)},
                        {ColorWhite, Qt::white, QColor(254, 254, 254)},
                        {0xAA0000FF, Qt::black, QColor(109, 0, 0)}};  // the top byte ignored
  for (const Case& c : cases) {
    QImage frame(200, 60, QImage::Format_BGR888);
    frame.fill(c.pixel);
    SnapshotSettings settings;
    settings.band = c.band;
    settings.font.font = QFont(QStringLiteral("DejaVu Sans"), 9);
    StampCaption(frame, QStringLiteral(" x "), settings);
    EXPECT_EQ(frame.pixelColor(0, 0), c.expected) << c.band;  // the text does not reach the edge
  }
}

TEST(Caption, DateTimeAndFreeText) {
  // The British locale fixes the date as day/month/year in 24-hour time.
  const QLocale british(QLocale::English, QLocale::UnitedKingdom);
  const QDateTime afternoon(QDate(2024, 12, 11), QTime(17, 5, 9));
  SnapshotSettings settings;
  settings.dateTime = true;
  settings.freeTextOn = true;
  settings.freeText = QStringLiteral("Garden");
  EXPECT_EQ(CaptionFor(settings, afternoon, british), QStringLiteral(" 11/12/2024 17:05:09 Garden "));
  settings.freeText.clear();
  // With free text on but empty, its slot stays as a second space.
  EXPECT_EQ(CaptionFor(settings, afternoon, british), QStringLiteral(" 11/12/2024 17:05:09  "));
  settings.dateTime = false;
  EXPECT_EQ(CaptionFor(settings, afternoon, british), QString());
  settings.freeText = QStringLiteral("Garden");
  EXPECT_EQ(CaptionFor(settings, afternoon, british), QStringLiteral(" Garden "));
  settings.freeTextOn = false;
  EXPECT_EQ(CaptionFor(settings, afternoon, british), QString());
  settings.dateTime = true;
  // At exactly midnight the caption carries only the date.
  EXPECT_EQ(CaptionFor(settings, QDateTime(QDate(2024, 12, 11), QTime(0, 0)), british),
            QStringLiteral(" 11/12/2024 "));
  EXPECT_EQ(DateTimeText(QDateTime(QDate(2004, 3, 5), QTime(14, 7, 0)), british),
            QStringLiteral("05/03/2004 14:07:00"));
}

TEST(Caption, Placement) {
  // Centred, (320 − 101) / 2 = 109; right-aligned, 320 − 101 = 219; 0 and below keep the left
  // edge.
  EXPECT_EQ(CaptionLeft(320, 101, 1), 109);
  EXPECT_EQ(CaptionLeft(100, 105, 1), -2);  // -5 div 2 truncates toward zero
  EXPECT_EQ(CaptionLeft(320, 101, 2), 219);
  EXPECT_EQ(CaptionLeft(320, 101, 0), 0);
  EXPECT_EQ(CaptionLeft(320, 101, -1), 0);
  EXPECT_EQ(CaptionTop(240, 15, 0), 0);
  // Any vertical other than 0 puts the band at the bottom, 240 − 15 = 225.
  EXPECT_EQ(CaptionTop(240, 15, 1), 225);
  EXPECT_EQ(CaptionTop(240, 15, -1), 225);
}

TEST(Caption, TheBandCoversExactlyTheTextRowsAcrossTheWholeWidth) {
  for (const int vertical : {0, 1}) {
    QImage frame(200, 60, QImage::Format_BGR888);
    frame.fill(QColor(200, 200, 200));
    SnapshotSettings settings;
    settings.vertical = vertical;
    settings.horizontal = 1;
    settings.band = ColorWhite;
    settings.font.font = QFont(QStringLiteral("DejaVu Sans"), 9);
    settings.font.color = ColorBlack;
    StampCaption(frame, QStringLiteral(" x "), settings);
    int shaded = 0;
    int first = -1;
    for (int y = 0; y < frame.height(); ++y) {
      const QColor edge = frame.pixelColor(0, y);  // the text does not reach the left edge
      // 222 is a white band over grey 200, as in the blend cases.
      if (edge == QColor(222, 222, 222)) {
        ++shaded;
        first = first < 0 ? y : first;
      } else {
        EXPECT_EQ(edge, QColor(200, 200, 200)) << y;
      }
    }
    // A handful of rows at least, so an absent band cannot pass.
    ASSERT_GT(shaded, 5);
    // The shaded rows are contiguous from the top, or end at the last of the 60 rows.
    EXPECT_EQ(first, vertical == 0 ? 0 : 60 - shaded);
  }
}

// Every byte of the band, on a random picture whose row is no whole number of vectors, blended
// with its own channel of a band whose channels all differ; the text stays in the middle.
TEST(Caption, TheBandBlendsEveryChannelOfEveryPixel) {
  // 203 pixels make rows of 609 bytes.
  QImage frame = RandomFrame(203, 40, 5);
  const QImage before = frame;
  SnapshotSettings settings;
  settings.band = MakeColorValue(10, 120, 250);
  settings.font.font = QFont(QStringLiteral("DejaVu Sans"));
  settings.font.font.setPixelSize(12);
  StampCaption(frame, QStringLiteral(" x "), settings);
  // The band is as tall as the font's line height.
  const int bandRows = QFontMetrics(settings.font.font).height();
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      // Columns 60 to 142 may hold glyphs and are not checked.
      if (x >= 60 && x < 143)
        continue;
      const QColor old = before.pixelColor(x, y);
      const QColor band = ToQColor(settings.band);
      const auto blend = [](int band, int pixel) {
        // Per channel, (w × band + (255 − w) × pixel) div 256, with the renderer's own weight.
        return (BandWeight * band + (255 - BandWeight) * pixel) / 256;
      };
      const QColor expected = y < bandRows ? QColor(blend(band.red(), old.red()),
                                                    blend(band.green(), old.green()),
                                                    blend(band.blue(), old.blue()))
                                           : old;
      ASSERT_EQ(frame.pixelColor(x, y), expected) << x << "," << y;
    }
}

// The blur and the compression overlap: the same JPEG bytes as blurring, captioning and then
// compressing, for bands at the top and the bottom, with and without a blur or a caption.
TEST(RenderJpeg, GivesTheBytesOfTheStepsOneAfterTheOther) {
  // Odd sizes, 641 × 479, so neither dimension splits evenly.
  const QImage frame = RandomFrame(641, 479, 9);
  SnapshotSettings settings;
  settings.font.font = QFont(QStringLiteral("DejaVu Sans"));
  settings.font.font.setPixelSize(40);
  settings.font.color = ColorWhite;
  for (const int vertical : {0, 1})
    for (const int radius : {0, 1, 5})
      for (const QString& caption : {QString(), QStringLiteral(" gjpqy ÄÉ 12:00 ")}) {
        settings.vertical = vertical;
        settings.blurRadius = radius;
        QImage expected = frame;
        if (radius > 0)
          GaussianBlurReference(expected, radius);
        StampCaption(expected, caption, settings);
        // The rows filled in only when asked for, on the blur's thread, as the capture file's
        // rows are: one used before it is asked for still holds the filler.
        QImage rendered = frame;
        // The filler colour means any row the renderer uses before asking for it changes the JPEG
        // bytes.
        rendered.fill(QColor(0xA5, 0x5A, 0xFF));
        uchar* const bits = rendered.bits();
        int loaded = 0;
        // Rows load only forward: a call for fewer rows than already loaded copies nothing, and
        // each copy takes the 3 × width pixel bytes of a row, not the padded line.
        const auto load = [&](int rows) {
          for (; loaded < rows; ++loaded)
            std::memcpy(bits + loaded * rendered.bytesPerLine(), frame.constScanLine(loaded),
                        3 * static_cast<std::size_t>(frame.width()));
        };
        // Quality 50 on the reference side; the bytes must match exactly.
        EXPECT_EQ(RenderJpeg(rendered, caption, settings, load), CompressJpeg(expected, 50))
            << "vertical " << vertical << " radius " << radius << " caption " << caption.size();
      }
}

// Rows that cannot be loaded stop the blur on the helper thread: the error comes back here once
// the compression waiting for those rows has run out, and the next render works again.
TEST(RenderJpeg, RaisesAFailedLoadAfterBothThreadsStopped) {
  const QImage frame = RandomFrame(320, 1000, 10);
  SnapshotSettings settings;
  settings.blurRadius = 1;
  QImage rendered = frame;
  // Asking for more than 500 of the 1000 rows throws, halfway through the blur.
  const auto failHalfWay = [](int rows) {
    if (rows > 500)
      throw std::runtime_error("read failed");
  };
  try {
    RenderJpeg(rendered, QString(), settings, failHalfWay);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "read failed");
  }

  QImage expected = frame;
  GaussianBlurReference(expected, 1);
  rendered = frame;
  // The same render with a loader that never fails then matches the reference, so the failure left
  // the threads usable.
  EXPECT_EQ(RenderJpeg(rendered, QString(), settings, [](int) {}), CompressJpeg(expected, 50));
}

TEST(Caption, NoCaptionNoBand) {
  QImage frame(50, 20, QImage::Format_BGR888);
  frame.fill(QColor(10, 20, 30));
  const QImage before = frame;
  SnapshotSettings settings;
  settings.band = ColorWhite;
  // An empty caption draws no band, whatever colour it has.
  StampCaption(frame, QString(), settings);
  EXPECT_EQ(frame, before);
}

TEST(Caption, ACaptionTallerThanThePictureIsRefused) {
  QImage frame(50, 10, QImage::Format_BGR888);
  SnapshotSettings settings;
  settings.font.font = QFont(QStringLiteral("DejaVu Sans"), 40);
  for (const int vertical : {0, 1}) {
    settings.vertical = vertical;
    try {
      StampCaption(frame, QStringLiteral(" big "), settings);
      FAIL() << "no error";
    } catch (const std::exception& error) {
      // A caption taller than the frame's 10 rows is refused at either edge with this message.
      EXPECT_STREQ(error.what(), "Scan line index out of range");
    }
  }
}

TEST_F(SnapshotRendererTest, WritesABaselineJpegAtTheChosenQuality) {
  Connect();
  SnapshotSettings settings;
  // Compression runs against quality: 0 gives quantisers of 1, 50 keeps the standard table's DC
  // value of 16, and 100 reaches 255, the baseline ceiling.
  const std::pair<int, int> compressionAndQuantiser[] = {{0, 1}, {50, 16}, {100, 255}};
  for (const auto& [compression, quantiser] : compressionAndQuantiser) {
    settings.compression = compression;
    ASSERT_TRUE(renderer.SaveAsJPEG(Target(), settings, caption));
    const DecodedJpeg jpeg = Decode(Target());
    EXPECT_EQ(jpeg.width, 640);
    EXPECT_EQ(jpeg.height, 480);
    EXPECT_EQ(jpeg.components, 3);
    EXPECT_FALSE(jpeg.progressive);
    EXPECT_EQ(jpeg.firstLuminanceQuantiser, quantiser) << "compression " << compression;
  }
  // Default settings yield a caption, padded with a space at each end.
  EXPECT_TRUE(caption.startsWith(u' ') && caption.endsWith(u' ') && caption.size() > 10);
}

TEST_F(SnapshotRendererTest, CaptionAndBandShowInTheSnapshot) {
  Connect();
  SnapshotSettings settings;
  settings.compression = 0;
  // No blur and no loss, so the solid colour survives to the pixels checked.
  settings.blurRadius = 0;
  settings.band = ColorWhite;
  settings.vertical = 1;
  ASSERT_TRUE(renderer.SaveAsJPEG(Target(), settings, caption));
  const QImage snapshot(Target());
  const QColor top = snapshot.pixelColor(2, 2);
  // With vertical 1 the band lies at the bottom; row 478 is inside it and row 2 is not.
  const QColor band = snapshot.pixelColor(2, 478);
  EXPECT_NEAR(top.red(), 0x40, 4);
  // Red (110 × 255 + 145 × 64) div 256 = 37330 div 256 = 145, within 4 for the JPEG's error.
  EXPECT_NEAR(band.red(), (110 * 255 + 145 * 0x40) / 256, 4);
  EXPECT_NEAR(band.blue(), (110 * 255 + 145 * 0xC0) / 256, 4);
}

TEST_F(SnapshotRendererTest, WithoutAFrameNothingIsWritten) {
  {
    QFile earlier(Target());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
  }
  // Without Connect there is no frame, so the call returns false and the earlier file stays as it
  // was.
  EXPECT_FALSE(renderer.SaveAsJPEG(Target(), SnapshotSettings{}, caption));
  QFile earlier(Target());
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "earlier");
}

TEST_F(SnapshotRendererTest, ErrorsLeaveNothingAtTheTarget) {
  Connect();
  SnapshotSettings settings;
  // A caption taller than the frame throws, and nothing is left at the target.
  settings.font.font = QFont(QStringLiteral("DejaVu Sans"), 400);  // taller than 480 rows
  EXPECT_THROW(renderer.SaveAsJPEG(Target(), settings, caption), std::runtime_error);
  EXPECT_FALSE(QFile::exists(Target()));

  // A target in a missing folder fails with a message naming the path in quotes.
  const QString unwritable = dir.path() + QStringLiteral("/missing/snapshot.jpg");
  try {
    renderer.SaveAsJPEG(unwritable, SnapshotSettings{}, caption);
    FAIL() << "no error";
  } catch (const std::exception& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(
        QStringLiteral("Cannot create file \"") + unwritable + u'"'));
  }
  // After both failures only the capture file is in the folder, so no temporary file survived.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Capture.bmp")});
}

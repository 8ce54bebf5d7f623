#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <iterator>
#include <string>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "FrameConverter.h"

namespace {

// The first frame of GStreamer's colour bars through the given chain, from its application sink.
GstSample* Bars(const QString& chain) {
  gst_init(nullptr, nullptr);
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(
      QStringLiteral("videotestsrc num-buffers=1 pattern=smpte ! %1 ! appsink name=sink")
          .arg(chain)
          .toUtf8()
          .constData(),
      &error);
  if (!pipeline) {
    ADD_FAILURE() << error->message;
    g_clear_error(&error);
    return nullptr;
  }
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
  return sample;
}

QImage Picture(GstSample* sample) {
  GstVideoInfo info;
  gst_video_info_from_caps(&info, gst_sample_get_caps(sample));
  GstMapInfo map;
  gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ);
  const QImage picture = QImage(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                                GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_BGR888)
                             .copy();
  gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
  return picture;
}

}  // namespace

// A frame kept in the camera's own format and converted on a grab gives the very picture that
// GStreamer's videoconvert would have made of it, whatever the format the camera sends; a
// second frame of the same kind reuses the converter.
TEST(FrameConverter, AGrabIsThePictureVideoconvertMakes) {
  for (const char* format : {"I420", "NV12", "YUY2", "Y42B", "GRAY8", "BGRx", "BGR"}) {
    SCOPED_TRACE(format);
    const QString caps = QStringLiteral("video/x-raw,format=%1,width=320,height=240").arg(QLatin1String(format));
    GstSample* own = Bars(caps);
    GstSample* converted = Bars(caps + QStringLiteral(" ! videoconvert ! video/x-raw,format=BGR"));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(converted, nullptr);
    const QImage expected = Picture(converted);
    FrameConverter converter;
    for (int grab = 0; grab < 2; ++grab) {
      QImage grabbed(320, 240, QImage::Format_BGR888);
      grabbed.fill(Qt::magenta);
      ASSERT_TRUE(converter.Convert(own, grabbed));
      EXPECT_EQ(grabbed, expected);
    }
    gst_sample_unref(own);
    gst_sample_unref(converted);
  }
}

// The preview is scaled from the frame in its own format: at a tenth of the size, each colour
// bar shows in the colour videoconvert gives it at full size.
TEST(FrameConverter, ThePreviewIsScaledFromTheCamerasOwnFormat) {
  for (const char* format : {"I420", "NV12", "YV12", "YUY2", "Y444", "BGRx"}) {
    SCOPED_TRACE(format);
    const QString caps =
        QStringLiteral("video/x-raw,format=%1,width=640,height=480").arg(QLatin1String(format));
    GstSample* own = Bars(caps);
    GstSample* converted = Bars(caps + QStringLiteral(" ! videoconvert ! video/x-raw,format=BGR"));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(converted, nullptr);
    const QImage full = Picture(converted);
    FrameConverter converter;
    QImage preview(64, 48, QImage::Format_RGB32);
    ASSERT_TRUE(converter.Convert(own, preview));
    gst_sample_unref(own);
    gst_sample_unref(converted);
    // The middle of each of the seven bars at the top, and of the bottom row's blocks; videoconvert
    // itself rounds its fast conversions by up to 5.
    for (const int y : {10, 44}) {
      for (int bar = 0; bar < 7; ++bar) {
        const int x = (2 * bar + 1) * 64 / 14;
        const QRgb shown = preview.pixel(x, y);
        const QRgb expected = full.pixel(x * 10 + 5, y * 10 + 5);
        EXPECT_NEAR(qRed(shown), qRed(expected), 6) << bar << " at " << y;
        EXPECT_NEAR(qGreen(shown), qGreen(expected), 6) << bar << " at " << y;
        EXPECT_NEAR(qBlue(shown), qBlue(expected), 6) << bar << " at " << y;
      }
    }
    EXPECT_NE(preview.pixel(4, 10), preview.pixel(60, 10));
  }
}

// The preview's fixed-point conversion keeps every colour within two levels of the standards'
// own formulas, for every matrix and range a camera may name, also at the ends of the scales,
// where a sum that left its 16 bits would wrap a white into a black. (GStreamer's converter is
// no measure here: its fast paths are off by up to 5.)
TEST(FrameConverter, ThePreviewKeepsEveryColourOfEveryMatrixAndRange) {
  gst_init(nullptr, nullptr);
  struct Standard {
    const char* colorimetry;
    double kr;
    double kb;
    bool full;
  };
  const Standard standards[] = {
      {"bt601", 0.299, 0.114, false},       {"bt709", 0.2126, 0.0722, false},
      {"bt2020", 0.2627, 0.0593, false},    {"smpte240m", 0.212, 0.087, false},
      {"1:4:0:0", 0.299, 0.114, true},      {"1:3:0:0", 0.2126, 0.0722, true},
      {"1:6:0:0", 0.2627, 0.0593, true}};
  constexpr int Lumas[] = {0, 16, 128, 235, 255};
  constexpr int Chromas[] = {0, 16, 64, 128, 192, 240, 255};
  constexpr int Blocks = std::size(Chromas);
  for (const Standard& standard : standards) {
    SCOPED_TRACE(standard.colorimetry);
    // A 2x2 block for every luma and pair of chroma values.
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, 2 * Blocks * Blocks,
                              2 * std::size(Lumas));
    ASSERT_TRUE(gst_video_colorimetry_from_string(&info.colorimetry, standard.colorimetry));
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, info.size, nullptr);
    GstVideoFrame frame;
    ASSERT_TRUE(gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE));
    const auto component = [&frame](int index, int row, int column) -> guint8& {
      return static_cast<guint8*>(GST_VIDEO_FRAME_COMP_DATA(&frame, index))
          [row * GST_VIDEO_FRAME_COMP_STRIDE(&frame, index) + column];
    };
    for (int row = 0; row < GST_VIDEO_INFO_HEIGHT(&info); ++row) {
      for (int column = 0; column < GST_VIDEO_INFO_WIDTH(&info); ++column) {
        component(0, row, column) = Lumas[row / 2];
        component(1, row / 2, column / 2) = Chromas[column / 2 / Blocks];
        component(2, row / 2, column / 2) = Chromas[column / 2 % Blocks];
      }
    }
    gst_video_frame_unmap(&frame);
    GstCaps* caps = gst_video_info_to_caps(&info);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_caps_unref(caps);
    gst_buffer_unref(buffer);
    FrameConverter converter;
    QImage preview(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info), QImage::Format_RGB32);
    ASSERT_TRUE(converter.Convert(sample, preview));
    gst_sample_unref(sample);

    const double kg = 1 - standard.kr - standard.kb;
    for (int y = 0; y < preview.height(); y += 2) {
      for (int x = 0; x < preview.width(); x += 2) {
        const int luma = Lumas[y / 2];
        const int cb = Chromas[x / 2 / Blocks];
        const int cr = Chromas[x / 2 % Blocks];
        const double ey = standard.full ? luma / 255.0 : (luma - 16) / 219.0;
        const double eb = (cb - 128) / (standard.full ? 255.0 : 224.0);
        const double er = (cr - 128) / (standard.full ? 255.0 : 224.0);
        const auto level = [](double value) { return std::clamp(value * 255, 0.0, 255.0); };
        const QRgb shown = preview.pixel(x, y);
        const std::string at = "Y'CbCr " + std::to_string(luma) + " " + std::to_string(cb) + " " +
                               std::to_string(cr);
        EXPECT_NEAR(qRed(shown), level(ey + 2 * (1 - standard.kr) * er), 2) << at;
        EXPECT_NEAR(qGreen(shown),
                    level(ey - 2 * standard.kb * (1 - standard.kb) / kg * eb -
                          2 * standard.kr * (1 - standard.kr) / kg * er),
                    2)
            << at;
        EXPECT_NEAR(qBlue(shown), level(ey + 2 * (1 - standard.kb) * eb), 2) << at;
      }
    }
  }
}

// A frame whose buffer is shorter than its caps promise (a broken driver, a stream cut
// mid-frame; no real source does it on demand) is not converted, and the picture is untouched.
TEST(FrameConverter, AShortFrameIsNotRead) {
  gst_init(nullptr, nullptr);
  GstVideoInfo info;
  gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, 160, 120);
  GstCaps* caps = gst_video_info_to_caps(&info);
  for (const gsize bytes : {gsize(info.size - 1), gsize(info.size / 2), gsize(3)}) {
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    gst_buffer_memset(buffer, 0, 0x80, bytes);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_buffer_unref(buffer);
    QImage picture(160, 120, QImage::Format_BGR888);
    picture.fill(Qt::magenta);
    FrameConverter converter;
    EXPECT_FALSE(converter.Convert(sample, picture)) << bytes;
    EXPECT_EQ(picture.pixel(80, 60), qRgb(255, 0, 255)) << bytes;
    gst_sample_unref(sample);
  }
  gst_caps_unref(caps);
}

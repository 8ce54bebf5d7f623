#include "FrameConverter.h"

#include <QSysInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Each component's share of the preview pixel's four bytes for each of its 256 values, in 1/64 of
// a level, by the frame's own matrix and range: four 16-bit lanes of one number, laid as the bytes
// of a QRgb (blue in the lowest, alpha in the highest). Every share carries part of a bias that
// keeps it above zero and every sum below 2^16, so that the three shares of a pixel add as plain
// 64-bit numbers without a carry crossing lanes, and a row of sums turns into the picture's bytes
// by one shift, subtraction and clamp applied to every lane alike.
struct Shares {
  static constexpr int Bias = 320;  // levels, in every lane of the sum
  std::array<std::uint64_t, 256> luma;
  std::array<std::uint64_t, 256> fromU;
  std::array<std::uint64_t, 256> fromV;
};

// Lane 0 is blue, 1 green, 2 red, 3 alpha.
std::uint64_t Lanes(double blue, double green, double red, double alpha) {
  const auto fixed = [](double levels) { return static_cast<std::uint64_t>(std::lround(levels * 64)); };
  return fixed(blue) | fixed(green) << 16 | fixed(red) << 32 | fixed(alpha) << 48;
}

Shares SharesOf(const GstVideoInfo& info) {
  double kr = 0.299;
  double kb = 0.114;
  gst_video_color_matrix_get_Kr_Kb(info.colorimetry.matrix, &kr, &kb);
  gint offset[GST_VIDEO_MAX_COMPONENTS];
  gint scale[GST_VIDEO_MAX_COMPONENTS];
  gst_video_color_range_offsets(info.colorimetry.range, info.finfo, offset, scale);
  const double kg = 1 - kr - kb;
  const double luma = 255.0 / scale[0];
  const double chroma = 255.0 / scale[1];
  // How the bias is split: luma below the studio range's black reaches -19 levels, a chroma share
  // at most -275 (blue under BT.2020) and a green share -104 (BT.601). The half level rounds.
  constexpr double LumaBias = 20.5;
  constexpr double ChromaBias = Shares::Bias - LumaBias;
  Shares shares{};
  for (int value = 0; value < 256; ++value) {
    const double y = (value - offset[0]) * luma + LumaBias;
    shares.luma[value] = Lanes(y, y, y, 255 + Shares::Bias);
    const double difference = (value - 128) * chroma;
    shares.fromU[value] = Lanes(2 * (1 - kb) * difference + ChromaBias,
                                -2 * kb * (1 - kb) / kg * difference + ChromaBias / 2, 0, 0);
    shares.fromV[value] = Lanes(0, -2 * kr * (1 - kr) / kg * difference + ChromaBias / 2,
                                2 * (1 - kr) * difference + ChromaBias, 0);
  }
  return shares;
}

// 8-bit Y'CbCr in any layout of planes and subsampling (I420, NV12, YUY2 ...), which the
// component macros read alike.
bool IsPlainYuv(const GstVideoInfo& info) {
  return GST_VIDEO_INFO_IS_YUV(&info) && GST_VIDEO_INFO_N_COMPONENTS(&info) == 3 &&
         GST_VIDEO_INFO_COMP_DEPTH(&info, 0) == 8 && !GST_VIDEO_FORMAT_INFO_IS_TILED(info.finfo);
}

// One row of the preview's bytes from its lanes of sums, which the vectoriser takes 16 at a time.
void ConvertRow(const std::uint16_t* lanes, int count, std::uint8_t* out) {
  for (int lane = 0; lane < count; ++lane)
    out[lane] = static_cast<std::uint8_t>(
        std::clamp((lanes[lane] >> 6) - Shares::Bias, 0, 255));
}

// The preview by the nearest pixel straight from the decoder's Y'CbCr. GStreamer's converter
// unpacks and resamples whole rows at full width: 2 ms for a 1080p frame, about what decoding a
// quiet one costs, against 0.2 ms here.
void SampleYuv(const GstVideoFrame& in, QImage& picture) {
  const GstVideoInfo& info = in.info;
  const Shares shares = SharesOf(info);
  const int width = GST_VIDEO_INFO_WIDTH(&info);
  const int height = GST_VIDEO_INFO_HEIGHT(&info);
  const auto* y = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&in, GST_VIDEO_COMP_Y));
  const auto* u = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&in, GST_VIDEO_COMP_U));
  const auto* v = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_COMP_DATA(&in, GST_VIDEO_COMP_V));
  const int yStride = GST_VIDEO_FRAME_COMP_STRIDE(&in, GST_VIDEO_COMP_Y);
  const int uStride = GST_VIDEO_FRAME_COMP_STRIDE(&in, GST_VIDEO_COMP_U);
  const int vStride = GST_VIDEO_FRAME_COMP_STRIDE(&in, GST_VIDEO_COMP_V);
  const int yStep = GST_VIDEO_FRAME_COMP_PSTRIDE(&in, GST_VIDEO_COMP_Y);
  const int uStep = GST_VIDEO_FRAME_COMP_PSTRIDE(&in, GST_VIDEO_COMP_U);
  const int vStep = GST_VIDEO_FRAME_COMP_PSTRIDE(&in, GST_VIDEO_COMP_V);
  const int wSub = GST_VIDEO_FORMAT_INFO_W_SUB(info.finfo, GST_VIDEO_COMP_U);
  const int hSub = GST_VIDEO_FORMAT_INFO_H_SUB(info.finfo, GST_VIDEO_COMP_U);
  // Where each column of the picture reads its three components, worked out once per frame.
  const int columns = picture.width();
  std::vector<int> yAt(columns);
  std::vector<int> uAt(columns);
  std::vector<int> vAt(columns);
  for (int column = 0; column < columns; ++column) {
    const int x = static_cast<int>((2LL * column + 1) * width / (2 * columns));
    yAt[column] = x * yStep;
    uAt[column] = (x >> wSub) * uStep;
    vAt[column] = (x >> wSub) * vStep;
  }
  const int rows = picture.height();
  const auto sourceRow = [&](int row) {
    return static_cast<int>((2LL * std::min(row, rows - 1) + 1) * height / (2 * rows));
  };
  std::vector<std::uint16_t> lanes(4 * static_cast<std::size_t>(columns));
  for (int row = 0; row < rows; ++row) {
    const int from = sourceRow(row);
    const std::uint8_t* yRow = y + static_cast<std::ptrdiff_t>(from) * yStride;
    const std::uint8_t* uRow = u + static_cast<std::ptrdiff_t>(from >> hSub) * uStride;
    const std::uint8_t* vRow = v + static_cast<std::ptrdiff_t>(from >> hSub) * vStride;
    // The next row's memory is asked for while this one is sampled: the decoder's copy of a frame
    // has mostly left the processor's cache by the time the frame is shown, and waiting for it
    // would take most of the time (0.3 against 0.18 ms for a 1080p frame). Every fourth column
    // reaches every 64-byte line of a row up to a 4K frame's.
    const int next = sourceRow(row + 1);
    const std::uint8_t* yNext = y + static_cast<std::ptrdiff_t>(next) * yStride;
    const std::uint8_t* uNext = u + static_cast<std::ptrdiff_t>(next >> hSub) * uStride;
    const std::uint8_t* vNext = v + static_cast<std::ptrdiff_t>(next >> hSub) * vStride;
    for (int column = 0; column < columns; ++column) {
      if (column % 4 == 0) {
        __builtin_prefetch(yNext + yAt[column]);
        __builtin_prefetch(uNext + uAt[column]);
        __builtin_prefetch(vNext + vAt[column]);
      }
      const std::uint64_t sum = shares.luma[yRow[yAt[column]]] + shares.fromU[uRow[uAt[column]]] +
                                shares.fromV[vRow[vAt[column]]];
      std::memcpy(&lanes[4 * static_cast<std::size_t>(column)], &sum, sizeof sum);
    }
    ConvertRow(lanes.data(), static_cast<int>(lanes.size()), picture.scanLine(row));
  }
}

GstVideoFormat PictureFormat(QImage::Format format) {
  switch (format) {
    case QImage::Format_RGB32:  // 0xffRRGGBB in the machine's byte order
      return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? GST_VIDEO_FORMAT_BGRx
                                                           : GST_VIDEO_FORMAT_xRGB;
    case QImage::Format_BGR888:
      return GST_VIDEO_FORMAT_BGR;
    default:
      return GST_VIDEO_FORMAT_UNKNOWN;
  }
}

// The picture's memory as a buffer that writes into it, its rows laid out as Qt lays them out.
GstBuffer* Wrapped(QImage& picture) {
  const auto size = static_cast<gsize>(picture.sizeInBytes());
  return gst_buffer_new_wrapped_full(GstMemoryFlags(0), picture.bits(), size, 0, size, nullptr,
                                     nullptr);
}

}  // namespace

FrameConverter::~FrameConverter() {
  if (converter_)
    gst_video_converter_free(converter_);
}

bool FrameConverter::Convert(GstSample* sample, QImage& picture) {
  const GstVideoFormat format = PictureFormat(picture.format());
  GstVideoInfo from;
  if (picture.isNull() || format == GST_VIDEO_FORMAT_UNKNOWN ||
      !gst_video_info_from_caps(&from, gst_sample_get_caps(sample)))
    return false;
  GstVideoInfo to;
  gst_video_info_set_format(&to, format, static_cast<guint>(picture.width()),
                            static_cast<guint>(picture.height()));
  to.stride[0] = static_cast<gint>(picture.bytesPerLine());
  to.size = static_cast<gsize>(picture.sizeInBytes());
  // What the converter wants alike on both sides; it changes neither.
  to.fps_n = from.fps_n;
  to.fps_d = from.fps_d;
  to.interlace_mode = from.interlace_mode;

  GstVideoFrame in;
  if (!gst_video_frame_map(&in, &from, gst_sample_get_buffer(sample), GST_MAP_READ))
    return false;
  if (picture.format() == QImage::Format_RGB32 && IsPlainYuv(from)) {
    SampleYuv(in, picture);
    gst_video_frame_unmap(&in);
    return true;
  }
  if (!converter_ || !gst_video_info_is_equal(&from, &from_) || !gst_video_info_is_equal(&to, &to_)) {
    if (converter_)
      gst_video_converter_free(converter_);
    // Nearest pixel: the preview is small and drawn for every frame; a grab is not scaled.
    converter_ = gst_video_converter_new(
        &from, &to,
        gst_structure_new("options", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD,
                          GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_NEAREST,
                          GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
                          GST_VIDEO_DITHER_NONE, nullptr));
    from_ = from;
    to_ = to;
  }
  GstBuffer* target = Wrapped(picture);
  GstVideoFrame out;
  const bool converted = converter_ && gst_video_frame_map(&out, &to, target, GST_MAP_WRITE);
  if (converted) {
    gst_video_converter_frame(converter_, &in, &out);
    gst_video_frame_unmap(&out);
  }
  gst_buffer_unref(target);
  gst_video_frame_unmap(&in);
  return converted;
}

QSize FrameSize(GstSample* sample) {
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
    return {};
  return QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
}

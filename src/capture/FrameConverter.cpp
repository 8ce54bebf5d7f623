#include "FrameConverter.h"

#include <QSysInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Each component's share of R', G' and B' for each of its 256 values, in 1/64 of a level, by the
// frame's own matrix and range. A sum of shares spans less than 16 bits but may go below zero or
// above what a signed 16-bit number holds; the luma's share carries a bias that keeps every sum
// unsigned, so that the compiler adds and clamps eight pixels at once.
struct Shares {
  static constexpr int Bias = 320;  // levels, more than the largest negative chroma share
  std::array<std::uint16_t, 256> luma;
  std::array<std::uint16_t, 256> redFromV;
  std::array<std::uint16_t, 256> greenFromU;
  std::array<std::uint16_t, 256> greenFromV;
  std::array<std::uint16_t, 256> blueFromU;
};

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
  // Wrapped into 16 bits on purpose: the sums come right again modulo 2^16.
  const auto fixed = [](double levels) {
    return static_cast<std::uint16_t>(static_cast<int>(std::lround(levels * 64)));
  };
  Shares shares{};
  for (int value = 0; value < 256; ++value) {
    shares.luma[value] = fixed((value - offset[0]) * luma + Shares::Bias + 0.5 / 64);
    const int difference = value - 128;
    shares.redFromV[value] = fixed(2 * (1 - kr) * chroma * difference);
    shares.greenFromU[value] = fixed(-2 * kb * (1 - kb) / kg * chroma * difference);
    shares.greenFromV[value] = fixed(-2 * kr * (1 - kr) / kg * chroma * difference);
    shares.blueFromU[value] = fixed(2 * (1 - kb) * chroma * difference);
  }
  return shares;
}

// 8-bit Y'CbCr in any layout of planes and subsampling (I420, NV12, YUY2 ...), which the
// component macros read alike.
bool IsPlainYuv(const GstVideoInfo& info) {
  return GST_VIDEO_INFO_IS_YUV(&info) && GST_VIDEO_INFO_N_COMPONENTS(&info) == 3 &&
         GST_VIDEO_INFO_COMP_DEPTH(&info, 0) == 8 && !GST_VIDEO_FORMAT_INFO_IS_TILED(info.finfo);
}

// One row of the preview from its sums of shares, laid side by side for the vectoriser.
void ConvertRow(const std::uint16_t* reds, const std::uint16_t* greens, const std::uint16_t* blues,
                int columns, QRgb* out) {
  const auto clamped = [](std::uint16_t sum) {
    return static_cast<QRgb>(std::clamp(static_cast<std::int16_t>((sum >> 6) - Shares::Bias),
                                        std::int16_t{0}, std::int16_t{255}));
  };
  for (int column = 0; column < columns; ++column)
    out[column] = 0xff000000u | clamped(reds[column]) << 16 | clamped(greens[column]) << 8 |
                  clamped(blues[column]);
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
  std::vector<std::uint16_t> reds(columns);
  std::vector<std::uint16_t> greens(columns);
  std::vector<std::uint16_t> blues(columns);
  for (int row = 0; row < picture.height(); ++row) {
    const int from = static_cast<int>((2LL * row + 1) * height / (2 * picture.height()));
    const std::uint8_t* yRow = y + static_cast<std::ptrdiff_t>(from) * yStride;
    const std::uint8_t* uRow = u + static_cast<std::ptrdiff_t>(from >> hSub) * uStride;
    const std::uint8_t* vRow = v + static_cast<std::ptrdiff_t>(from >> hSub) * vStride;
    for (int column = 0; column < columns; ++column) {
      const std::uint16_t luma = shares.luma[yRow[yAt[column]]];
      const std::uint8_t cb = uRow[uAt[column]];
      const std::uint8_t cr = vRow[vAt[column]];
      reds[column] = luma + shares.redFromV[cr];
      greens[column] = luma + shares.greenFromU[cb] + shares.greenFromV[cr];
      blues[column] = luma + shares.blueFromU[cb];
    }
    ConvertRow(reds.data(), greens.data(), blues.data(), columns,
               reinterpret_cast<QRgb*>(picture.scanLine(row)));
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

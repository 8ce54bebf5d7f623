#include "FrameExchange.h"

#include <QCoreApplication>
#include <QPainter>
#include <gst/video/video.h>

FrameExchange::~FrameExchange() {
  if (latest_)
    gst_sample_unref(latest_);
}

void FrameExchange::Publish(GstSample* sample) {
  {
    std::lock_guard lock(mutex_);
    if (latest_)
      gst_sample_unref(latest_);
    latest_ = gst_sample_ref(sample);
    latestArrived_ = Clock::now();
  }
  arrived_.notify_all();
  DrawPreview(sample);
}

void FrameExchange::MarkFailed(const QString& reason) {
  {
    std::lock_guard lock(mutex_);
    if (failure_.isEmpty())
      failure_ = reason;
  }
  arrived_.notify_all();
}

bool HoldsWholeFrame(const GstVideoInfo& info, std::size_t mappedSize) {
  const int width = GST_VIDEO_INFO_WIDTH(&info);
  const int height = GST_VIDEO_INFO_HEIGHT(&info);
  const std::ptrdiff_t stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
  return width > 0 && height > 0 && stride >= 3 * static_cast<std::ptrdiff_t>(width) &&
         mappedSize >= static_cast<std::size_t>(stride * (height - 1) + 3 * width);
}

void FrameExchange::DrawPreview(GstSample* sample) {
  QSize size;
  {
    std::lock_guard lock(mutex_);
    size = previewSize_;
  }
  GstVideoInfo info;
  if (size.isEmpty() || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
    return;
  GstMapInfo map;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
    return;
  if (!HoldsWholeFrame(info, map.size)) {
    gst_buffer_unmap(buffer, &map);
    return;
  }
  if (back_.size() != size)
    back_ = QImage(size, QImage::Format_RGB32);
  // Nearest pixel: the preview is small, and this keeps a large frame from being converted whole.
  const int width = GST_VIDEO_INFO_WIDTH(&info);
  const int height = GST_VIDEO_INFO_HEIGHT(&info);
  const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
  for (int y = 0; y < size.height(); ++y) {
    const std::uint8_t* row = map.data + static_cast<std::ptrdiff_t>(y * height / size.height()) * stride;
    auto* out = reinterpret_cast<QRgb*>(back_.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const std::uint8_t* pixel = row + 3 * (static_cast<std::ptrdiff_t>(x) * width / size.width());
      out[x] = qRgb(pixel[2], pixel[1], pixel[0]);
    }
  }
  gst_buffer_unmap(buffer, &map);
  std::lock_guard lock(mutex_);
  std::swap(front_, back_);
}

void FrameExchange::SetPreviewSize(QSize size) {
  std::lock_guard lock(mutex_);
  previewSize_ = size;
}

GstSample* FrameExchange::TakeLatest(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, limit, [this] { return latest_ != nullptr || !failure_.isEmpty(); });
  return latest_ && failure_.isEmpty() ? gst_sample_ref(latest_) : nullptr;
}

FrameExchange::Frame FrameExchange::TakeFresh(std::chrono::milliseconds maxAge) {
  std::lock_guard lock(mutex_);
  if (!latest_ || !failure_.isEmpty() || Clock::now() - latestArrived_ > maxAge)
    return {};
  return {gst_sample_ref(latest_), latestArrived_};
}

QString FrameExchange::Failure() {
  std::lock_guard lock(mutex_);
  return failure_;
}

QString FrameExchange::Trouble(std::chrono::milliseconds maxAge) {
  std::lock_guard lock(mutex_);
  if (!failure_.isEmpty())
    return failure_;
  if (latest_ && Clock::now() - latestArrived_ <= maxAge)
    return {};
  return QCoreApplication::translate("GstCapture", "the camera sends no frames");
}

void FrameExchange::PaintPreview(QPainter& painter, const QRect& area) {
  std::lock_guard lock(mutex_);
  if (front_.isNull())
    painter.fillRect(area, Qt::black);
  else
    painter.drawImage(0, 0, front_);
}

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

void FrameExchange::DrawPreview(GstSample* sample) {
  QSize size;
  {
    std::lock_guard lock(mutex_);
    size = previewSize_;
  }
  if (size.isEmpty())
    return;
  if (back_.size() != size)
    back_ = QImage(size, QImage::Format_RGB32);
  if (!previewConverter_.Convert(sample, back_))
    return;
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

QRect FrameExchange::PaintPreview(QPainter& painter, const QRect& area) {
  std::lock_guard lock(mutex_);
  if (front_.isNull()) {
    painter.fillRect(area, Qt::black);
    return {};
  }
  painter.drawImage(0, 0, front_);
  return front_.rect();
}

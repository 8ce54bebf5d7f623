#include "FrameExchange.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <gst/video/video.h>

FrameExchange::FrameExchange(std::chrono::milliseconds previewPeriod)
    : previewPeriod_(previewPeriod) {}

FrameExchange::~FrameExchange() {
  if (latest_)
    gst_sample_unref(latest_);
}

bool FrameExchange::Publish(GstSample* sample) {
  const Clock::time_point arrived = Clock::now();
  {
    std::lock_guard lock(mutex_);
    if (latest_)
      gst_sample_unref(latest_);
    latest_ = gst_sample_ref(sample);
    latestArrived_ = arrived;
  }
  arrived_.notify_all();
  return DrawPreview(sample, arrived);
}

void FrameExchange::MarkFailed(const QString& reason) {
  {
    std::lock_guard lock(mutex_);
    if (failure_.isEmpty())
      failure_ = reason;
  }
  arrived_.notify_all();
}

// A camera faster than the preview rate has only some of its frames drawn, as near the rate as
// they come; one that arrives up to a third of a period early still counts as on time, so that
// the frames of a camera at the rate all show although they come unevenly.
bool FrameExchange::DrawPreview(GstSample* sample, Clock::time_point arrived) {
  if (arrived < previewDue_ - previewPeriod_ / 3)
    return false;
  QSize size;
  {
    std::lock_guard lock(mutex_);
    size = previewSize_;
  }
  if (size.isEmpty())
    return false;
  if (back_.size() != size)
    back_ = QImage(size, QImage::Format_RGB32);
  if (!previewConverter_.Convert(sample, back_))
    return false;
  previewDue_ = std::max(previewDue_, arrived) + previewPeriod_;
  std::lock_guard lock(mutex_);
  std::swap(front_, back_);
  return true;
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

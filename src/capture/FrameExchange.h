#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <mutex>

#include "FrameConverter.h"

class QPainter;

// Hands camera frames from the streaming thread to the user-interface thread. The streaming
// thread keeps the latest sample, in the camera's own format, with the time it arrived, and draws
// the preview at its size into a back buffer, at most one every preview period; the
// user-interface thread only paints the finished front buffer and takes samples for grabs. A
// stream that failed hands out nothing more.
class FrameExchange {
public:
  using Clock = std::chrono::steady_clock;

  // A sample (a new reference the caller unrefs) and when it arrived.
  struct Frame {
    GstSample* sample = nullptr;
    Clock::time_point arrived;
  };

  explicit FrameExchange(std::chrono::milliseconds previewPeriod);
  ~FrameExchange();
  FrameExchange(const FrameExchange&) = delete;
  FrameExchange& operator=(const FrameExchange&) = delete;

  // Streaming thread: keeps the sample and, when a preview is due, prepares it; true when the
  // preview changed.
  bool Publish(GstSample* sample);
  // Any thread: the stream ended or failed; no frame is handed out after this.
  void MarkFailed(const QString& reason);

  // User-interface thread.
  void SetPreviewSize(QSize size);
  // The latest sample (a new reference the caller unrefs), waiting at most the time limit for a
  // first one; null when none came.
  GstSample* TakeLatest(std::chrono::milliseconds limit);
  // The latest frame if it is at most maxAge old and the stream has not failed; else no sample.
  Frame TakeFresh(std::chrono::milliseconds maxAge);
  // Why the stream failed; empty while it has not.
  QString Failure();
  // Why the stream gives no usable frame: the failure, or that none came within maxAge; empty
  // while frames flow.
  QString Trouble(std::chrono::milliseconds maxAge);
  // Black until the first frame is drawn. Where the picture lies, empty before the first.
  QRect PaintPreview(QPainter& painter, const QRect& area);

private:
  bool DrawPreview(GstSample* sample, Clock::time_point arrived);

  std::mutex mutex_;
  std::condition_variable arrived_;
  GstSample* latest_ = nullptr;
  Clock::time_point latestArrived_;
  QString failure_;
  QSize previewSize_;
  const Clock::duration previewPeriod_;
  // The streaming thread's.
  FrameConverter previewConverter_;
  Clock::time_point previewDue_;
  QImage back_;
  QImage front_;
};

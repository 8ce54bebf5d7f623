#pragma once

#include <QImage>
#include <QSize>
#include <chrono>
#include <condition_variable>
#include <gst/gst.h>
#include <mutex>

class QPainter;

// Hands camera frames from the streaming thread to the user-interface thread. The streaming
// thread keeps the latest sample and draws the scaled preview into a back buffer; the
// user-interface thread only paints the finished front buffer and takes samples for grabs.
class FrameExchange {
public:
  FrameExchange() = default;
  ~FrameExchange();
  FrameExchange(const FrameExchange&) = delete;
  FrameExchange& operator=(const FrameExchange&) = delete;

  // Streaming thread: keeps the sample and prepares the preview of it.
  void Publish(GstSample* sample);

  // User-interface thread.
  void SetPreviewSize(QSize size);
  // The latest sample (a new reference the caller unrefs), waiting at most the time limit for a
  // first one; null when none came.
  GstSample* TakeLatest(std::chrono::milliseconds limit);
  // Black until the first frame is drawn.
  void PaintPreview(QPainter& painter, const QRect& area);

private:
  void DrawPreview(GstSample* sample);

  std::mutex mutex_;
  std::condition_variable arrived_;
  GstSample* latest_ = nullptr;
  QSize previewSize_;
  QImage back_;
  QImage front_;
};

#pragma once

#include <QImage>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <gst/gst.h>
#include <mutex>
#include <string>

// Plays a video file (anything GStreamer's decodebin reads) as fast as it decodes, frame by frame
// in blue-green-red. Errors are exceptions with the decoder's text.
class ClipReader {
public:
  // Each frame is waited for at most this long.
  static constexpr std::chrono::seconds FrameTimeLimit{30};

  explicit ClipReader(const QString& path);
  ~ClipReader();
  ClipReader(const ClipReader&) = delete;
  ClipReader& operator=(const ClipReader&) = delete;

  struct Frame {
    QImage picture;
    std::chrono::nanoseconds time{0};  // from the clip's start
  };
  // The next frame; false at the end of the clip.
  bool Next(Frame& frame);

private:
  void Build(const QString& path);
  static GstFlowReturn NewSample(GstElement* sink, gpointer reader);
  static GstBusSyncReply BusMessage(GstBus* bus, GstMessage* message, gpointer reader);

  GstElement* pipeline_ = nullptr;
  GstElement* sink_ = nullptr;
  // Filled by the streaming threads, taken by Next.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<GstSample*> samples_;
  bool ended_ = false;
  std::string error_;
};

/*
 * Decodes a video file through filesrc, decodebin, videoconvert and an appsink limited to BGR,
 * without syncing to a clock. On the streaming thread, NewSample queues pulled samples and blocks
 * while MaxWaiting are waiting. The bus sync handler records the first error or the end of the
 * stream. Next waits on the same mutex and condition for a frame, the end or an error, then copies
 * the frame out. The destructor marks the reader ended before stopping the pipeline, so a blocked
 * streaming thread can leave.
 */
#include "ClipReader.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>
#include <stdexcept>

namespace {

// Decoded frames waiting for Next; the decoder is held back beyond this.
constexpr std::size_t MaxWaiting = 4;

// Throws with the factory's name, so a missing plugin is named in the error.
GstElement* Make(const char* factory) {
  GstElement* element = gst_element_factory_make(factory, nullptr);
  if (!element)
    throw std::runtime_error(std::string("GStreamer element missing: ") + factory);
  return element;
}

// decodebin makes its pads once it knows the streams: the first video one goes to the converter.
void LinkVideo(GstElement*, GstPad* pad, gpointer converter) {
  GstPad* sink = gst_element_get_static_pad(static_cast<GstElement*>(converter), "sink");
  // Before negotiation a pad may have no current caps, so the possible caps are queried instead.
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (!caps)
    caps = gst_pad_query_caps(pad, nullptr);
  const gchar* media = gst_structure_get_name(gst_caps_get_structure(caps, 0));
  // Only the first video pad links, because later ones find the converter's sink already linked;
  // an audio pad is ignored.
  if (g_str_has_prefix(media, "video/") && !gst_pad_is_linked(sink))
    gst_pad_link(pad, sink);
  gst_caps_unref(caps);
  gst_object_unref(sink);
}

}  // namespace

ClipReader::ClipReader(const QString& path) {
  gst_init(nullptr, nullptr);
  pipeline_ = gst_pipeline_new("clip");
  try {
    Build(path);
  } catch (...) {
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
    throw;
  }
}

void ClipReader::Build(const QString& path) {
  GstElement* source = Make("filesrc");
  GstElement* decoder = Make("decodebin");
  GstElement* converter = Make("videoconvert");
  sink_ = Make("appsink");
  gst_bin_add_many(GST_BIN(pipeline_), source, decoder, converter, sink_, nullptr);
  g_object_set(source, "location", path.toLocal8Bit().constData(), nullptr);
  // Forces packed BGR out of the converter, which Next reads as Format_BGR888.
  GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGR");
  // Not synchronised to the clock: as fast as it decodes.
  g_object_set(sink_, "caps", caps, "sync", FALSE, "emit-signals", TRUE, nullptr);
  gst_caps_unref(caps);
  // Decoder to converter is not linked here; decodebin has no source pad until it knows the
  // streams, and LinkVideo links it then.
  if (!gst_element_link(source, decoder) || !gst_element_link(converter, sink_))
    throw std::runtime_error("The clip's pipeline cannot be built");
  g_signal_connect(decoder, "pad-added", G_CALLBACK(LinkVideo), converter);
  g_signal_connect(sink_, "new-sample", G_CALLBACK(NewSample), this);
  GstBus* bus = gst_element_get_bus(pipeline_);
  // Handled on the posting thread, so no main loop is needed; no destroy notify, since the
  // destructor stops the pipeline before the reader's members go.
  gst_bus_set_sync_handler(bus, BusMessage, this, nullptr);
  gst_object_unref(bus);
  // The result is not checked; a failure shows up as a bus error that Next throws.
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

ClipReader::~ClipReader() {
  {
    // Frees a streaming thread that waits for room.
    std::lock_guard lock(mutex_);
    // Setting ended wakes NewSample to return EOS, so the stop below does not wait on a thread
    // blocked by a full queue.
    ended_ = true;
  }
  changed_.notify_all();
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
  // Samples never taken by Next are released once the streaming threads have stopped.
  for (GstSample* sample : samples_)
    gst_sample_unref(sample);
}

GstFlowReturn ClipReader::NewSample(GstElement* sink, gpointer reader) {
  auto* self = static_cast<ClipReader*>(reader);
  GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
  std::unique_lock lock(self->mutex_);
  // Back-pressure: with four frames waiting, the decoder waits until Next takes one or the reader
  // ends.
  self->changed_.wait(lock, [self] { return self->samples_.size() < MaxWaiting || self->ended_; });
  if (self->ended_) {
    gst_sample_unref(sample);
    // After ended, samples are dropped and the stream is told to stop.
    return GST_FLOW_EOS;
  }
  self->samples_.push_back(sample);
  lock.unlock();
  self->changed_.notify_all();
  return GST_FLOW_OK;
}

GstBusSyncReply ClipReader::BusMessage(GstBus*, GstMessage* message, gpointer reader) {
  auto* self = static_cast<ClipReader*>(reader);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    std::lock_guard lock(self->mutex_);
    // The first error is kept; later ones do not replace it.
    if (self->error_.empty())
      self->error_ = error ? error->message : "unknown error";
    g_clear_error(&error);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    std::lock_guard lock(self->mutex_);
    // Next returns false once the queue has drained.
    self->ended_ = true;
  } else {
    // Other messages are dropped without waking anyone.
    return GST_BUS_DROP;
  }
  self->changed_.notify_all();
  return GST_BUS_DROP;
}

bool ClipReader::Next(Frame& frame) {
  GstSample* sample = nullptr;
  {
    std::unique_lock lock(mutex_);
    // Wakes on a frame, the end or an error; after 30 seconds with none of them, it throws.
    if (!changed_.wait_for(lock, FrameTimeLimit,
                           [this] { return !samples_.empty() || ended_ || !error_.empty(); }))
      throw std::runtime_error("The clip gave no frame in time");
    // Checked before the queue, so after an error, frames still waiting are never returned.
    if (!error_.empty())
      throw std::runtime_error(error_);
    if (samples_.empty())
      return false;
    sample = samples_.front();
    samples_.pop_front();
  }
  // Wakes a streaming thread waiting for room.
  changed_.notify_all();
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstMapInfo map;
  // The caps give width, height and row stride; a width of 641 fills 1923 bytes per row, and the
  // stride skips any padding after them.
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
      !gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    gst_sample_unref(sample);
    throw std::runtime_error("The clip's frame cannot be read");
  }
  // Copied out: the sample goes back to the decoder.
  frame.picture = QImage(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                         GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_BGR888)
                      .copy();
  const GstClockTime time = GST_BUFFER_PTS(buffer);
  // A frame without a valid timestamp counts as the clip's start.
  frame.time = std::chrono::nanoseconds(GST_CLOCK_TIME_IS_VALID(time) ? time : 0);
  gst_buffer_unmap(buffer, &map);
  gst_sample_unref(sample);
  return true;
}

/*
 * Tries a camera source on a detached thread: a pipeline of the source into an appsink is played,
 * the first frame's size is noted, frames are then counted for a while, and an Outcome with size,
 * rate or failure goes to the done callback. Run is shared by that thread, the appsink and bus
 * callbacks and the trial, each with its own shared_ptr, so it lives until the last lets go.
 * Destroying the trial stops the run, which ends both waits and suppresses delivery, then waits a
 * bounded time for the thread.
 */
#include "CameraTrial.h"

#include <QCoreApplication>
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "CallbackReference.h"
#include "CaptureLog.h"
#include "CapturePipeline.h"
#include "GstCapture.h"

namespace {

QString Translated(const char* reason) {
  return QCoreApplication::translate("GstCapture", reason);
}

// The typical time between two frames: the median gap of their timestamps, so one late frame
// does not skew it.
double Rate(const std::vector<GstClockTime>& times) {
  // Example: timestamps 0, 40, 80 and 200 ms give gaps 40, 40 and 120 ms; the middle one, 40 ms,
  // gives 25 frames a second. Invalid or non-increasing stamps are skipped, and fewer than two
  // usable ones give 0.
  std::vector<GstClockTime> gaps;
  for (std::size_t i = 1; i < times.size(); ++i) {
    if (GST_CLOCK_TIME_IS_VALID(times[i - 1]) && GST_CLOCK_TIME_IS_VALID(times[i]) &&
        times[i] > times[i - 1])
      gaps.push_back(times[i] - times[i - 1]);
  }
  if (gaps.empty())
    return 0;
  std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
  return static_cast<double>(GST_SECOND) / static_cast<double>(gaps[gaps.size() / 2]);
}

}  // namespace

// What the streaming threads and the trial's thread share, until the trial lets go of it.
struct CameraTrial::Run {
  void Arrived(GstSample* sample) {
    const std::lock_guard lock(mutex);
    // The size comes from the first frame's caps only.
    if (times.empty()) {
      GstVideoInfo info;
      if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
        size = QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
    }
    times.push_back(GST_BUFFER_PTS(gst_sample_get_buffer(sample)));
    changed.notify_all();
  }

  void Fail(const QString& reason) {
    const std::lock_guard lock(mutex);
    if (failure.isEmpty())
      failure = reason;
    changed.notify_all();
  }

  // Waits for the first frame up to the time a camera has to connect, then counts frames for
  // the rate; a stop ends both waits.
  Outcome Await() {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, GstCapture::ConnectTimeLimit,
                     [this] { return stopped || !failure.isEmpty() || !times.empty(); });
    // No frame came: stopped, failed or out of time; a reason set by Fail wins over the generic
    // one.
    if (times.empty())
      return {{}, 0, failure.isEmpty() ? Translated(NoFrames) : failure};
    // Once a frame came, only a stop cuts the counting short; a later failure does not end it.
    changed.wait_for(lock, RateWindow, [this] { return stopped; });
    return {size, Rate(times), {}};
  }

  void Deliver(const Outcome& outcome) {
    const std::lock_guard lock(mutex);
    // Checked under the lock, so once Stop has returned done is never called.
    if (!stopped)
      done(outcome);
  }

  void Stop() {
    const std::lock_guard lock(mutex);
    stopped = true;
    // Clearing done also releases whatever the callback captured.
    done = nullptr;
    changed.notify_all();
  }

  static constexpr const char* NoFrames = QT_TRANSLATE_NOOP("GstCapture", "the camera sends no frames");

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<GstClockTime> times;
  QSize size;
  QString failure;
  bool stopped = false;
  std::function<void(const Outcome&)> done;
};

namespace {

using Run = CameraTrial::Run;

GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data) {
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (sample) {
    CallbackReferenced<Run>(data).Arrived(sample);
    gst_sample_unref(sample);
  }
  return GST_FLOW_OK;
}

GstBusSyncReply WatchBus(GstBus*, GstMessage* message, gpointer data) {
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    CallbackReferenced<Run>(data).Fail(
        Translated(CapturePipeline::FailureReason(error, GST_MESSAGE_SRC(message))));
    g_clear_error(&error);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    CallbackReferenced<Run>(data).Fail(
        Translated(QT_TRANSLATE_NOOP("GstCapture", "the stream ended")));
  }
  gst_message_unref(message);
  return GST_BUS_DROP;
}

// The source as it is, into a sink that notes each frame; null when it cannot be built.
GstElement* Build(GstElement* source, const std::shared_ptr<Run>& run) {
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  // Elements not yet in a bin are floating, so they are sunk before the unref to be freed.
  if (!source || !sink) {
    for (GstElement* element : {source, sink}) {
      if (element)
        gst_object_unref(gst_object_ref_sink(element));
    }
    return nullptr;
  }
  GstElement* pipeline = gst_pipeline_new("camera-trial");
  gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
  if (!gst_element_link(source, sink)) {
    // The bin owns both elements now, so unrefing the pipeline frees them too.
    gst_object_unref(pipeline);
    return nullptr;
  }
  // The sink does not wait on the clock, so frames are noted as they arrive.
  g_object_set(sink, "sync", FALSE, nullptr);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = OnNewSample;
  // Each callback holds its own Run reference, dropped by GStreamer with the callback.
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, NewCallbackReference(run),
                             DropCallbackReference<Run>);
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, WatchBus, NewCallbackReference(run),
                           DropCallbackReference<Run>);
  gst_object_unref(bus);
  return pipeline;
}

}  // namespace

CameraTrial::CameraTrial(std::function<GstElement*()> createSource,
                         std::function<void(const Outcome&)> done)
    : run_(std::make_shared<Run>()) {
  // Repeated gst_init calls are harmless; it makes sure GStreamer is ready before the thread
  // builds elements.
  gst_init(nullptr, nullptr);
  run_->done = std::move(done);
  std::promise<void> closed;
  closed_ = closed.get_future();
  // The thread holds its own Run, so it may run on after the trial is gone; the promise tells the
  // destructor that it ended.
  std::thread([createSource = std::move(createSource), run = run_,
               closed = std::move(closed)]() mutable {
    GstElement* pipeline = Build(createSource(), run);
    Outcome outcome{{}, 0, Translated(QT_TRANSLATE_NOOP("GstCapture", "the camera cannot be opened"))};
    if (pipeline) {
      // Through Fail, so Await returns at once, unless the bus reported an error first, since the
      // first reason is kept.
      if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        run->Fail(Translated(QT_TRANSLATE_NOOP("GstCapture", "the camera refused to start")));
      outcome = run->Await();
      gst_element_set_state(pipeline, GST_STATE_NULL);
      gst_object_unref(pipeline);
    }
    // The callback runs on this thread, not on the one that made the trial.
    run->Deliver(outcome);
    closed.set_value();
  }).detach();
}

CameraTrial::~CameraTrial() {
  run_->Stop();
  // Bounded wait: past it the thread finishes alone, kept alive by its own Run reference.
  if (closed_.wait_for(CapturePipeline::StopTimeLimit) == std::future_status::timeout)
    qCWarning(CaptureLog) << "The camera being tried does not close; it is left to close by itself";
}

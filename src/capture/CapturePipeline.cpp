#include "CapturePipeline.h"

#include <QCoreApplication>
#include <gst/app/gstappsink.h>
#include <cstddef>
#include <future>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "CallbackReference.h"
#include "CaptureLog.h"
#include "CertificateCheck.h"
#include "FrameExchange.h"
#include "PipeWireSocket.h"
#include "PreviewSurface.h"
#include "UntrustedCertificate.h"

namespace {

// Cameras often offer open ranges; ask for a picture of a sensible size first.
constexpr char SourceCaps[] =
    "video/x-raw,width=640,height=480,framerate=15/1; video/x-raw,width=640,height=480; "
    "video/x-raw,width=[1,1280],height=[1,720]; video/x-raw";
// The decoders' and cameras' own formats pass as they are: a frame is converted only when it is
// shown (at the preview's size) or grabbed; others are converted to the first of them. Every
// frame comes at once, at the camera's own rate: the preview takes what it shows at its rate, and
// a frame reaches it while the decoder's copy of it is still in the processor's cache.
constexpr char FrameCaps[] =
    "video/x-raw,format={ I420, NV12, YV12, NV21, YUY2, UYVY, YVYU, Y42B, Y444, Y41B, GRAY8, "
    "BGR, RGB, BGRx, RGBx, xRGB, xBGR, BGRA, RGBA, ARGB, ABGR }";

}  // namespace

// What the streaming threads reach, until the run lets go of it.
struct CapturePipeline::Streaming {
  void Publish(GstSample* sample) {
    const std::lock_guard lock(mutex);
    if (!frames)
      return;
    if (frames->Publish(sample))
      surface->RequestRepaint();
  }

  // Logs and marks the failure only while the run holds this: a pipeline that stops after the
  // run let go (its stop may outlive main) touches neither Qt nor the log. A connection that
  // failed on a refused certificate fails for that reason, whatever words the source has for it.
  void MarkFailed(const char* reason, const std::string& logLine) {
    const std::lock_guard lock(mutex);
    if (!frames)
      return;
    qCWarning(CaptureLog).noquote() << QString::fromStdString(
        refused ? logLine + " after " + refused->what() : logLine);
    frames->MarkFailed(QCoreApplication::translate(
        "GstCapture", refused ? QT_TRANSLATE_NOOP("GstCapture", "certificate not trusted") : reason));
  }

  // Before the failure it causes: the refusal comes from the handshake.
  void Refuse(std::shared_ptr<const UntrustedCertificate> certificate) {
    const std::lock_guard lock(mutex);
    refused = std::move(certificate);
  }

  void LetGo() {
    const std::lock_guard lock(mutex);
    frames = nullptr;
    surface = nullptr;
  }

  std::mutex mutex;
  FrameExchange* frames;
  PreviewSurface* surface;
  bool loop = false;
  std::shared_ptr<const UntrustedCertificate> refused;
};

namespace {

using Streaming = CapturePipeline::Streaming;

GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data) {
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (!sample)
    return GST_FLOW_OK;
  CallbackReferenced<Streaming>(data).Publish(sample);
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

}  // namespace

const char* CapturePipeline::FailureReason(const GError* error, GstObject* origin) {
  // The HTTP source tells a server it cannot reach only by the flow error that stops it.
  if (error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_FAILED && origin &&
      g_str_equal(G_OBJECT_TYPE_NAME(origin), "GstSoupHTTPSrc"))
    return QT_TRANSLATE_NOOP("GstCapture", "no answer");
  if (error->domain == GST_RESOURCE_ERROR) {
    switch (error->code) {
      case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
        return QT_TRANSLATE_NOOP("GstCapture", "authentication refused");
      case GST_RESOURCE_ERROR_NOT_FOUND:
        return QT_TRANSLATE_NOOP("GstCapture", "not found");
      case GST_RESOURCE_ERROR_OPEN_READ:
      case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
        return QT_TRANSLATE_NOOP("GstCapture", "no answer");
      case GST_RESOURCE_ERROR_READ:
        // The RTSP source's time-out waiting for the server's reply; a local camera's read error
        // keeps its own words.
        if (origin && g_str_equal(G_OBJECT_TYPE_NAME(origin), "GstRTSPSrc"))
          return QT_TRANSLATE_NOOP("GstCapture", "no answer");
        break;
      default:
        break;
    }
  }
  return error->message;
}

namespace {

// A recording starts again from its beginning; the seek is made off the streaming thread that
// posted the end.
void Rewind(GstElement* pipeline) {
  gst_object_ref(pipeline);
  std::thread([pipeline] {
    gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
    gst_object_unref(pipeline);
  }).detach();
}

// Runs on the thread that posts the message.
GstBusSyncReply WatchBus(GstBus*, GstMessage* message, gpointer data) {
  Streaming& streaming = CallbackReferenced<Streaming>(data);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gchar* detail = nullptr;
    gst_message_parse_error(message, &error, &detail);
    streaming.MarkFailed(CapturePipeline::FailureReason(error, GST_MESSAGE_SRC(message)), std::string("Camera stream error from ") +
                                             GST_MESSAGE_SRC_NAME(message) + ": " + error->message +
                                             " " + (detail ? detail : ""));
    g_clear_error(&error);
    g_free(detail);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS && streaming.loop) {
    Rewind(GST_ELEMENT(GST_MESSAGE_SRC(message)));
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    streaming.MarkFailed(QT_TRANSLATE_NOOP("GstCapture", "the stream ended"), "Camera stream ended");
  } else if (std::unique_ptr<UntrustedCertificate> refused = CertificateCheck::Refused(message)) {
    streaming.Refuse(std::move(refused));
  }
  // A dropped message is the handler's to release; one kept would hold its source, and with it
  // the whole pipeline and its bus's sockets, for ever.
  gst_message_unref(message);
  return GST_BUS_DROP;
}

GstElement* CapsFilter(const char* caps) {
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  if (filter) {
    GstCaps* parsed = gst_caps_from_string(caps);
    g_object_set(filter, "caps", parsed, nullptr);
    gst_caps_unref(parsed);
  }
  return filter;
}

}  // namespace

std::unique_ptr<CapturePipeline> CapturePipeline::Build(GstElement* source, FrameExchange& frames,
                                                        PreviewSurface& surface, bool recording) {
  GstElement* pipeline = gst_pipeline_new("capture");
  GstElement* elements[] = {source, CapsFilter(SourceCaps),
                            gst_element_factory_make("videoconvert", nullptr), CapsFilter(FrameCaps),
                            gst_element_factory_make("appsink", nullptr)};
  bool complete = pipeline != nullptr;
  for (GstElement* element : elements) {
    if (!element) {
      complete = false;
    } else if (pipeline) {
      gst_bin_add(GST_BIN(pipeline), element);
    } else {
      gst_object_unref(gst_object_ref_sink(element));
    }
  }
  for (std::size_t i = 0; complete && i + 1 < std::size(elements); ++i)
    complete = gst_element_link(elements[i], elements[i + 1]);
  if (!complete) {
    if (pipeline)
      gst_object_unref(pipeline);
    return nullptr;
  }

  auto* sink = GST_APP_SINK(elements[std::size(elements) - 1]);
  g_object_set(sink, "max-buffers", 1, "drop", TRUE, "sync", recording ? TRUE : FALSE, nullptr);
  auto streaming = std::make_shared<Streaming>();
  streaming->frames = &frames;
  streaming->surface = &surface;
  streaming->loop = recording;
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = OnNewSample;
  gst_app_sink_set_callbacks(sink, &callbacks, NewCallbackReference(streaming),
                             DropCallbackReference<Streaming>);
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, WatchBus, NewCallbackReference(streaming),
                           DropCallbackReference<Streaming>);
  gst_object_unref(bus);
  return std::unique_ptr<CapturePipeline>(new CapturePipeline(
      pipeline, std::move(streaming), PipeWireSocket::CopyOwnConnection(source)));
}

CapturePipeline::~CapturePipeline() {
  streaming_->LetGo();
  std::promise<void> stopped;
  std::future<void> waited = stopped.get_future();
  std::thread([pipeline = pipeline_, starter = std::move(starter_),
               stopped = std::move(stopped)]() mutable {
    if (starter.joinable())
      starter.join();
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    stopped.set_value();
  }).detach();
  if (waited.wait_for(StopTimeLimit) == std::future_status::timeout) {
    qCWarning(CaptureLog) << "The camera's stream does not stop; it is left to end by itself";
    if (connection_ >= 0)
      ::shutdown(connection_, SHUT_RDWR);
  }
  if (connection_ >= 0)
    ::close(connection_);
}

std::shared_ptr<const UntrustedCertificate> CapturePipeline::RefusedCertificate() const {
  const std::lock_guard lock(streaming_->mutex);
  return streaming_->refused;
}

void CapturePipeline::Start() {
  starter_ = std::thread([pipeline = pipeline_, streaming = streaming_] {
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
      streaming->MarkFailed(QT_TRANSLATE_NOOP("GstCapture", "the camera refused to start"), "The camera refused to start");
  });
}

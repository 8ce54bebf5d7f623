#include "CapturePipeline.h"

#include <gst/app/gstappsink.h>
#include <cstddef>

#include "CaptureLog.h"
#include "FrameExchange.h"
#include "PreviewSurface.h"

namespace {

// Cameras often offer open ranges; ask for a picture of a sensible size first.
constexpr char SourceCaps[] =
    "video/x-raw,width=640,height=480,framerate=15/1; video/x-raw,width=640,height=480; "
    "video/x-raw,width=[1,1280],height=[1,720]; video/x-raw";
constexpr char FrameCaps[] = "video/x-raw,format=BGR,framerate=15/1";

struct StreamingContext {
  FrameExchange* frames;
  PreviewSurface* surface;
};

GstFlowReturn OnNewSample(GstAppSink* sink, gpointer data) {
  auto* context = static_cast<StreamingContext*>(data);
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (!sample)
    return GST_FLOW_OK;
  context->frames->Publish(sample);
  gst_sample_unref(sample);
  context->surface->RequestRepaint();
  return GST_FLOW_OK;
}

// Runs on the thread that posts the message.
GstBusSyncReply WatchBus(GstBus*, GstMessage* message, gpointer data) {
  auto* frames = static_cast<FrameExchange*>(data);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gchar* detail = nullptr;
    gst_message_parse_error(message, &error, &detail);
    const QString reason = QString::fromUtf8(error->message);
    qCWarning(CaptureLog) << "Camera stream error from" << GST_MESSAGE_SRC_NAME(message) << ":"
                          << reason << (detail ? detail : "");
    frames->MarkFailed(reason);
    g_clear_error(&error);
    g_free(detail);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    qCWarning(CaptureLog) << "Camera stream ended";
    frames->MarkFailed(QStringLiteral("the stream ended"));
  }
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
                                                        PreviewSurface& surface) {
  GstElement* pipeline = gst_pipeline_new("capture");
  GstElement* elements[] = {source, CapsFilter(SourceCaps),
                            gst_element_factory_make("videoconvert", nullptr),
                            gst_element_factory_make("videorate", nullptr), CapsFilter(FrameCaps),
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
  g_object_set(sink, "max-buffers", 1, "drop", TRUE, "sync", FALSE, nullptr);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = OnNewSample;
  gst_app_sink_set_callbacks(sink, &callbacks, new StreamingContext{&frames, &surface},
                             [](gpointer data) { delete static_cast<StreamingContext*>(data); });
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_set_sync_handler(bus, WatchBus, &frames, nullptr);
  gst_object_unref(bus);
  return std::unique_ptr<CapturePipeline>(new CapturePipeline(pipeline));
}

CapturePipeline::~CapturePipeline() {
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
}

bool CapturePipeline::Play() {
  return gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

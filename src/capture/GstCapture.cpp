#include "GstCapture.h"

#include <QWidget>
#include <gst/app/gstappsink.h>
#include <gst/video/video.h>
#include <cstddef>

#include "CaptureBitmap.h"
#include "FrameExchange.h"
#include "PreviewFit.h"
#include "PreviewSurface.h"
#include "VideoSources.h"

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

GstElement* CapsFilter(const char* caps) {
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  if (filter) {
    GstCaps* parsed = gst_caps_from_string(caps);
    g_object_set(filter, "caps", parsed, nullptr);
    gst_caps_unref(parsed);
  }
  return filter;
}

bool BusReportsError(GstElement* pipeline) {
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
  gst_object_unref(bus);
  if (!error)
    return false;
  gst_message_unref(error);
  return true;
}

// Once connected, nothing reads the bus: flushing keeps messages from piling up over a long run.
void StopBusMessages(GstElement* pipeline) {
  GstBus* bus = gst_element_get_bus(pipeline);
  gst_bus_set_flushing(bus, TRUE);
  gst_object_unref(bus);
}

QSize SampleSize(GstSample* sample) {
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
    return {};
  return QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
}

}  // namespace

GstCapture::GstCapture(QWidget* area, DriverProbe probe)
    : area_(area), probe_(probe ? std::move(probe) : DriverProbe(ProbeVideoSources)) {
  gst_init(nullptr, nullptr);
}

GstCapture::~GstCapture() {
  Disconnect();
}

QWidget* GstCapture::Surface() const {
  return surface_;
}

QStringList GstCapture::ListCaptureDrivers() {
  drivers_ = probe_();
  QStringList descriptions;
  for (const CaptureDriver& driver : drivers_)
    descriptions << driver.description;
  return descriptions;
}

void GstCapture::SetDriverIndex(int index) {
  if (index == driverIndex_)
    return;
  Disconnect();
  driverIndex_ = index >= 0 && index < drivers_.size() ? index : -1;
}

void GstCapture::StartVideoPreview() {
  if (Connected())
    return;
  if (driverIndex_ < 0)
    throw ENoDriverException();

  frames_ = std::make_unique<FrameExchange>();
  surface_ = new PreviewSurface(*frames_, area_);
  surface_->setGeometry(QRect(QPoint(0, 0), area_->size()));
  GstElement* source = drivers_[driverIndex_].createSource();
  pipeline_ = source ? BuildPipeline(source) : nullptr;
  if (!pipeline_) {
    Disconnect();
    throw ENoCapWindowException();
  }

  GstSample* first = nullptr;
  if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE)
    first = frames_->TakeLatest(ConnectTimeLimit);
  if (!first || BusReportsError(pipeline_)) {
    if (first)
      gst_sample_unref(first);
    Disconnect();
    throw ENotConnectException();
  }
  StopBusMessages(pipeline_);
  const QSize fitted = FitPreview(SampleSize(first), area_->size());
  gst_sample_unref(first);
  frames_->SetPreviewSize(fitted);
  surface_->setGeometry(QRect(QPoint(0, 0), fitted));
  surface_->show();
  area_->update();
}

GstElement* GstCapture::BuildPipeline(GstElement* source) {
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
  auto* context = new StreamingContext{frames_.get(), surface_};
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = OnNewSample;
  gst_app_sink_set_callbacks(sink, &callbacks, context,
                             [](gpointer data) { delete static_cast<StreamingContext*>(data); });
  return pipeline;
}

void GstCapture::Disconnect() {
  if (pipeline_) {
    // Joins the streaming threads, so no frame arrives after this.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
    pipeline_ = nullptr;
  }
  delete surface_;
  surface_ = nullptr;
  frames_.reset();
  if (frame_)
    gst_sample_unref(frame_);
  frame_ = nullptr;
}

bool GstCapture::GrabLiveFrame() {
  if (!Connected())
    return false;
  GstSample* sample = frames_->TakeLatest(FrameTimeLimit);
  if (!sample)
    return false;
  if (frame_)
    gst_sample_unref(frame_);
  frame_ = sample;
  return true;
}

bool GstCapture::SaveFrameToFile() {
  if (!Connected() || !frame_ || singleImageFile_.size() > MaxImageFilePath)
    return false;
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, gst_sample_get_caps(frame_)))
    return false;
  GstBuffer* buffer = gst_sample_get_buffer(frame_);
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
    return false;
  const int width = GST_VIDEO_INFO_WIDTH(&info);
  const int height = GST_VIDEO_INFO_HEIGHT(&info);
  const std::ptrdiff_t stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
  const bool complete = width > 0 && height > 0 &&
                        map.size >= static_cast<std::size_t>(stride * (height - 1) + 3 * width);
  const bool written =
      complete && WriteBmp24(map.data, width, height, stride, singleImageFile_);
  gst_buffer_unmap(buffer, &map);
  return written;
}

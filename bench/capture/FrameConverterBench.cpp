// What sampling the preview costs for each frame of a 1080p camera: a 352x288 picture straight
// from the decoder's I420 and NV12, the frames taken in turn from 200 MB of them, so that the one
// sampled is no longer in the processor's cache, as the decoder's copy of a frame mostly is not
// by the time the preview takes it (seen live: the sampling waits on the frame's memory).
#include <benchmark/benchmark.h>

#include <QImage>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <vector>

#include "FrameConverter.h"

namespace {

constexpr int Frames = 64;

// Moving frames of GStreamer's test picture in the given format.
std::vector<GstSample*> TestFrames(const char* format) {
  gst_init(nullptr, nullptr);
  const std::string launch = std::string("videotestsrc pattern=ball num-buffers=") +
                             std::to_string(Frames) + " ! video/x-raw,format=" + format +
                             ",width=1920,height=1080 ! appsink name=sink sync=false";
  GstElement* pipeline = gst_parse_launch(launch.c_str(), nullptr);
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  std::vector<GstSample*> samples;
  while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 10 * GST_SECOND))
    samples.push_back(sample);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
  return samples;
}

void PreviewFrom1080p(benchmark::State& state, const char* format) {
  const std::vector<GstSample*> samples = TestFrames(format);
  if (samples.size() != Frames) {
    state.SkipWithError("the test picture gave too few frames");
    return;
  }
  FrameConverter converter;
  QImage preview(352, 288, QImage::Format_RGB32);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(converter.Convert(samples[next], preview));
    next = (next + 1) % samples.size();
  }
  for (GstSample* sample : samples)
    gst_sample_unref(sample);
}

BENCHMARK_CAPTURE(PreviewFrom1080p, I420, "I420")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PreviewFrom1080p, NV12, "NV12")->Unit(benchmark::kMicrosecond);

}  // namespace

#pragma once

#include <gst/gst.h>
#include <memory>

class FrameExchange;
class PreviewSurface;

// One run of a camera: its source, converted to blue-green-red at 15 frames a second, into an
// application sink that hands each frame to the exchange and asks the surface to repaint. The
// bus is watched for the whole run: an error or the end of the stream marks the exchange failed
// at once and goes to the log; every other message is dropped, so none pile up.
class CapturePipeline {
public:
  // Takes the source (floating); null when the pipeline cannot be built. The exchange and the
  // surface must outlive the pipeline.
  static std::unique_ptr<CapturePipeline> Build(GstElement* source, FrameExchange& frames,
                                                PreviewSurface& surface);
  // Stops the run; the streaming threads are joined, so no frame arrives after this.
  ~CapturePipeline();
  CapturePipeline(const CapturePipeline&) = delete;
  CapturePipeline& operator=(const CapturePipeline&) = delete;

  // False when the pipeline refuses to start at all.
  bool Play();

private:
  explicit CapturePipeline(GstElement* pipeline) : pipeline_(pipeline) {}

  GstElement* pipeline_;
};

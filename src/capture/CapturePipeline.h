#pragma once

#include <chrono>
#include <gst/gst.h>
#include <memory>
#include <thread>

class FrameExchange;
class PreviewSurface;
class UntrustedCertificate;

// One run of a camera: its source, at 15 frames a second in its own raw format where that is a
// common one (converted otherwise), into an application sink that hands each frame to the exchange and asks the surface to repaint. The
// bus is watched for the whole run: an error or the end of the stream marks the exchange failed
// at once and goes to the log; a refused certificate is kept; every other message is dropped, so
// none pile up.
//
// A source can hold a state change for half a minute (PipeWire's, once its daemon is gone), so
// the run starts on a thread of its own, and its end is waited for only up to a time limit;
// after that it ends by itself in the background, with the exchange and the surface let go, and
// a PipeWire source's own connection to its daemon is shut down, which ends its waits.
class CapturePipeline {
public:
  static constexpr std::chrono::milliseconds StopTimeLimit{500};

  // Takes the source (floating); null when the pipeline cannot be built. The exchange and the
  // surface must outlive the pipeline. A recording plays at its own rate and starts again at its
  // end; a camera's frames are taken as they come.
  static std::unique_ptr<CapturePipeline> Build(GstElement* source, FrameExchange& frames,
                                                PreviewSurface& surface, bool recording = false);
  // Stops the run; no frame or failure reaches the exchange or the surface after this.
  ~CapturePipeline();
  CapturePipeline(const CapturePipeline&) = delete;
  CapturePipeline& operator=(const CapturePipeline&) = delete;

  // Starts the run without waiting for it; a source that refuses to start marks the exchange
  // failed.
  void Start();
  // The certificate a network camera's source refused, when it did; its connection fails on it.
  std::shared_ptr<const UntrustedCertificate> RefusedCertificate() const;

  // What the user is told when a stream fails with the error the element origin posted: a
  // network camera's usual troubles in plain words (to be translated in the "GstCapture"
  // context), others as GStreamer puts them.
  static const char* FailureReason(const GError* error, GstObject* origin);

  struct Streaming;

private:
  CapturePipeline(GstElement* pipeline, std::shared_ptr<Streaming> streaming, int connection)
      : pipeline_(pipeline), streaming_(std::move(streaming)), connection_(connection) {}

  GstElement* pipeline_;
  std::shared_ptr<Streaming> streaming_;
  std::thread starter_;
  // A copy of the source's own connection to PipeWire, -1 for other sources.
  int connection_;
};

#pragma once

#include <QSize>
#include <QString>
#include <chrono>
#include <functional>
#include <future>
#include <gst/gst.h>
#include <memory>

// Opens a camera once, on a thread of its own, to tell the user whether it works: the size and
// rate of its picture, or why it gives none, in the words shown for a lost camera.
class CameraTrial {
public:
  struct Outcome {
    QSize size;
    // Frames per second, measured over RateWindow; 0 when no second frame came in it.
    double rate = 0;
    // Empty when a frame came.
    QString failure;
  };

  // How long frames are counted after the first one.
  static constexpr std::chrono::milliseconds RateWindow{1000};

  // Starts at once: the source (floating; null when it cannot be made) is made on the trial's
  // thread. `done` runs once, on that thread, after the camera is closed again; never once the
  // trial is destroyed.
  CameraTrial(std::function<GstElement*()> createSource,
              std::function<void(const Outcome&)> done);
  // Stops a trial still running: waits at most CapturePipeline::StopTimeLimit for the camera to
  // close, else leaves it to close by itself.
  ~CameraTrial();
  CameraTrial(const CameraTrial&) = delete;
  CameraTrial& operator=(const CameraTrial&) = delete;

  struct Run;

private:
  std::shared_ptr<Run> run_;
  std::future<void> closed_;
};

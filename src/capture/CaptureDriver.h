#pragma once

#include <QString>
#include <functional>
#include <gst/gst.h>

// One camera that GStreamer offers: its description for the driver list and how to make its
// source element.
struct CaptureDriver {
  QString description;
  std::function<GstElement*()> createSource;
  // A recording rather than a live camera: played at its own rate, from the start again at its
  // end.
  bool recording = false;
  // Reached by a URL: nothing announces its return, so while it is lost it is tried again at a
  // steady short pace.
  bool network = false;
};

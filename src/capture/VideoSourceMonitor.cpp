#include "VideoSourceMonitor.h"

#include "CaptureLog.h"
#include "PipeWireSocket.h"

VideoSourceMonitor& VideoSourceMonitor::Instance() {
  // Never destroyed: it lives as long as the process's GStreamer.
  static auto* instance = new VideoSourceMonitor;
  return *instance;
}

VideoSourceMonitor::VideoSourceMonitor() {
  gst_init(nullptr, nullptr);
  Build();
  daemonCheck_.setInterval(DaemonCheckPeriod);
  connect(&daemonCheck_, &QTimer::timeout, this, &VideoSourceMonitor::CheckDaemon);
  daemonCheck_.start();
}

void VideoSourceMonitor::Build() {
  daemon_ = PipeWireSocket::Identity();
  monitor_ = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor_, "Video/Source", nullptr);
  GstBus* bus = gst_device_monitor_get_bus(monitor_);
  gst_bus_set_sync_handler(bus, &VideoSourceMonitor::BusMessage, this, nullptr);
  gst_object_unref(bus);
  // Unstarted, it still lists the cameras (by probing at each call); only the news is missing.
  if (!gst_device_monitor_start(monitor_))
    qCWarning(CaptureLog) << "Cameras that come and go are not seen: no device monitor started";
}

void VideoSourceMonitor::CheckDaemon() {
  const QString daemon = PipeWireSocket::Identity();
  if (daemon == daemon_)
    return;
  qCInfo(CaptureLog) << (daemon.isEmpty() ? "The PipeWire daemon went away"
                                          : "A new PipeWire daemon runs")
                     << "; the camera list is built afresh";
  // GStreamer hands out the same device provider while any monitor still holds it: with the old
  // monitor alive, the new one would list the old daemon's cameras by their old serial numbers.
  gst_device_monitor_stop(monitor_);
  gst_object_unref(monitor_);
  Build();
  AnnounceChange();
}

GList* VideoSourceMonitor::Devices() const {
  return gst_device_monitor_get_devices(monitor_);
}

GstBusSyncReply VideoSourceMonitor::BusMessage(GstBus*, GstMessage* message, gpointer self) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_DEVICE_ADDED:
    case GST_MESSAGE_DEVICE_REMOVED:
    case GST_MESSAGE_DEVICE_CHANGED:
      static_cast<VideoSourceMonitor*>(self)->AnnounceChange();
      break;
    default:
      break;
  }
  // Nobody pops this bus: every message ends here, released by its handler as a dropped one must
  // be (each holds a device).
  gst_message_unref(message);
  return GST_BUS_DROP;
}

void VideoSourceMonitor::AnnounceChange() {
  if (changePending_.exchange(true))
    return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        changePending_ = false;
        emit DevicesChanged();
      },
      Qt::QueuedConnection);
}

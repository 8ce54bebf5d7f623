#include "VideoSourceMonitor.h"

#include "CaptureLog.h"

VideoSourceMonitor& VideoSourceMonitor::Instance() {
  // Never destroyed: a started monitor cannot be released without being stopped.
  static auto* instance = new VideoSourceMonitor;
  return *instance;
}

VideoSourceMonitor::VideoSourceMonitor() {
  gst_init(nullptr, nullptr);
  monitor_ = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor_, "Video/Source", nullptr);
  GstBus* bus = gst_device_monitor_get_bus(monitor_);
  gst_bus_set_sync_handler(bus, &VideoSourceMonitor::BusMessage, this, nullptr);
  gst_object_unref(bus);
  // Unstarted, it still lists the cameras (by probing at each call); only the news is missing.
  if (!gst_device_monitor_start(monitor_))
    qCWarning(CaptureLog) << "Cameras that come and go are not seen: no device monitor started";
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
  return GST_BUS_DROP;  // nobody pops this bus: every message ends here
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

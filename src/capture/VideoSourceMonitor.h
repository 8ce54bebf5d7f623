#pragma once

#include <QObject>
#include <atomic>
#include <gst/gst.h>

// The process's one GStreamer device monitor for "Video/Source". It is started once and never
// stopped: Debian 12's PipeWire (0.3.65) crashes the process in gst_device_monitor_stop(). When
// cameras appear or disappear, DevicesChanged is emitted on the thread that first asked for the
// monitor (the UI thread).
class VideoSourceMonitor : public QObject {
  Q_OBJECT
public:
  static VideoSourceMonitor& Instance();

  // The cameras listed now; free the list with g_list_free_full(list, gst_object_unref).
  GList* Devices() const;

signals:
  void DevicesChanged();

private:
  VideoSourceMonitor();
  // Runs on the thread of the device provider that posts the message.
  static GstBusSyncReply BusMessage(GstBus* bus, GstMessage* message, gpointer self);
  void AnnounceChange();

  GstDeviceMonitor* monitor_;
  // Set while an announcement waits for the UI thread: a burst of messages makes one.
  std::atomic<bool> changePending_{false};
};

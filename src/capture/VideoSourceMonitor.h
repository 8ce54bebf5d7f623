#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gst/gst.h>

// The process's one GStreamer device monitor for "Video/Source". When cameras appear or
// disappear, DevicesChanged is emitted on the thread that first asked for the monitor (the UI
// thread).
//
// PipeWire's device provider neither notices that its daemon went away nor reconnects: it goes
// on listing the old daemon's cameras. The daemon's socket is therefore looked at every second;
// when another daemon listens there, the monitor is built afresh against it and the list is
// announced as changed.
class VideoSourceMonitor : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds DaemonCheckPeriod{1000};

  static VideoSourceMonitor& Instance();

  // The cameras listed now; free the list with g_list_free_full(list, gst_object_unref).
  GList* Devices() const;

signals:
  void DevicesChanged();

private:
  VideoSourceMonitor();
  void Build();
  void CheckDaemon();
  // Runs on the thread of the device provider that posts the message.
  static GstBusSyncReply BusMessage(GstBus* bus, GstMessage* message, gpointer self);
  void AnnounceChange();

  GstDeviceMonitor* monitor_ = nullptr;
  QString daemon_;
  QTimer daemonCheck_;
  // Set while an announcement waits for the UI thread: a burst of messages makes one.
  std::atomic<bool> changePending_{false};
};

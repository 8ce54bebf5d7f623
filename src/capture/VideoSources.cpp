#include "VideoSources.h"

#include <memory>

#include "CaptureLog.h"
#include "PipeWireSocket.h"
#include "VideoSourceMonitor.h"

namespace {

constexpr int MaxDrivers = 10;
constexpr qsizetype MaxDescriptionPart = 79;

QString StructureString(const GstStructure* properties, const char* field) {
  const gchar* value = properties ? gst_structure_get_string(properties, field) : nullptr;
  return value ? QString::fromUtf8(value) : QString();
}

// The interface the device is reached through, and the driver's version where it tells one.
QString VersionText(GstDevice* device) {
  GstStructure* properties = gst_device_get_properties(device);
  QString api = StructureString(properties, "device.api");
  if (api.isEmpty()) {
    api = QString::fromLatin1(G_OBJECT_TYPE_NAME(device));
    api.remove(QStringLiteral("Gst")).remove(QStringLiteral("Device"));
  }
  QStringList parts{api};
  for (const char* field : {"api.v4l2.cap.driver", "api.v4l2.cap.version"}) {
    const QString value = StructureString(properties, field);
    if (!value.isEmpty())
      parts << value;
  }
  if (properties)
    gst_structure_free(properties);
  return parts.join(u' ');
}

QString Description(GstDevice* device) {
  gchar* name = gst_device_get_display_name(device);
  const QString description = QString::fromUtf8(name).left(MaxDescriptionPart) + u' ' +
                              VersionText(device).left(MaxDescriptionPart);
  g_free(name);
  return description;
}

// PipeWire unmaps a camera's buffers when the camera goes away, also while one of them is still
// being converted downstream; a source that offers it copies each frame out, so a frame is ours
// for as long as it is used.
GstElement* CreateSource(GstDevice* device) {
  GstElement* source = gst_device_create_element(device, nullptr);
  if (source && g_object_class_find_property(G_OBJECT_GET_CLASS(source), "always-copy"))
    g_object_set(source, "always-copy", TRUE, nullptr);
  if (source)
    PipeWireSocket::GiveOwnConnection(source);
  return source;
}

// A stream that another program offers through PipeWire (pipewiresink mode=provide) announces
// raw video without a pixel format; nothing can agree on a format with it, so no frame ever
// comes (GStreamer's own player waits for ever too).
bool WithoutPixelFormat(GstDevice* device) {
  GstCaps* caps = gst_device_get_caps(device);
  bool missing = caps && !gst_caps_is_empty(caps) && !gst_caps_is_any(caps);
  for (guint index = 0; missing && index < gst_caps_get_size(caps); ++index) {
    const GstStructure* structure = gst_caps_get_structure(caps, index);
    missing = gst_structure_has_name(structure, "video/x-raw") &&
              !gst_structure_has_field(structure, "format");
  }
  if (caps)
    gst_caps_unref(caps);
  return missing;
}

}  // namespace

QList<CaptureDriver> ProbeVideoSources() {
  QList<CaptureDriver> drivers;
  GList* devices = VideoSourceMonitor::Instance().Devices();
  for (GList* item = devices; item && drivers.size() < MaxDrivers; item = item->next) {
    auto* device = GST_DEVICE(item->data);
    if (WithoutPixelFormat(device)) {
      qCInfo(CaptureLog) << "Not listed:" << Description(device)
                         << "offers pictures without a pixel format, so none can be received";
      continue;
    }
    std::shared_ptr<GstDevice> held(GST_DEVICE(gst_object_ref(device)),
                                    [](GstDevice* d) { gst_object_unref(d); });
    drivers.append(
        CaptureDriver{Description(device), [held] { return CreateSource(held.get()); }});
  }
  g_list_free_full(devices, gst_object_unref);
  return drivers;
}

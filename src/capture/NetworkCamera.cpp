#include "NetworkCamera.h"

#include <QUrl>

#include "CaptureLog.h"

namespace {

constexpr int RtspLatencyMs = 100;

GstElement* Parse(const char* description) {
  GError* error = nullptr;
  GstElement* bin = gst_parse_bin_from_description(description, TRUE, &error);
  if (error) {
    qCWarning(CaptureLog) << "A network camera's source cannot be made:" << error->message;
    g_clear_error(&error);
  }
  return bin;
}

void SetCredentials(GstElement* bin, const NetworkCamera& camera) {
  GstElement* source = gst_bin_get_by_name(GST_BIN(bin), "source");
  if (!source)
    return;
  g_object_set(source, "location", camera.url.toUtf8().constData(), nullptr);
  if (!camera.user.isEmpty())
    g_object_set(source, "user-id", camera.user.toUtf8().constData(), "user-pw",
                 camera.password.toUtf8().constData(), nullptr);
  gst_object_unref(source);
}

// The decoders are GStreamer's own, picked by decodebin for whatever the camera sends; only the
// video stream is kept. RTSP tries UDP first and falls back to TCP, with a small jitter buffer.
GstElement* CreateSource(const NetworkCamera& camera) {
  const QString scheme = QUrl(camera.url).scheme().toLower();
  GstElement* bin = nullptr;
  if (scheme == u"rtsp" || scheme == u"rtsps") {
    bin = Parse(QStringLiteral("rtspsrc name=source latency=%1 drop-on-latency=true "
                               "protocols=udp+tcp tcp-timeout=5000000 "
                               "! decodebin caps=video/x-raw ! videoconvert")
                    .arg(RtspLatencyMs)
                    .toUtf8()
                    .constData());
  } else if (scheme == u"http" || scheme == u"https") {
    bin = Parse("souphttpsrc name=source is-live=true do-timestamp=true timeout=5 "
                "! multipartdemux ! jpegdec ! videoconvert");
  } else if (scheme == u"file") {
    bin = Parse("filesrc name=source ! decodebin caps=video/x-raw ! videoconvert");
    if (bin) {
      GstElement* source = gst_bin_get_by_name(GST_BIN(bin), "source");
      g_object_set(source, "location", QUrl(camera.url).toLocalFile().toUtf8().constData(),
                   nullptr);
      gst_object_unref(source);
    }
    return bin;
  }
  if (bin)
    SetCredentials(bin, camera);
  return bin;
}

}  // namespace

NetworkCamera NetworkCamera::FromTyped(const QString& name, const QString& url,
                                       const QString& user, const QString& password) {
  QUrl parsed(url.trimmed());
  NetworkCamera camera{name.trimmed(), parsed.toString(), user, password};
  if (!parsed.userName().isEmpty() && camera.user.isEmpty())
    camera.user = parsed.userName();
  if (!parsed.password().isEmpty() && camera.password.isEmpty())
    camera.password = parsed.password();
  parsed.setUserInfo({});
  camera.url = parsed.toString();
  return camera;
}

bool NetworkCamera::Usable() const {
  const QUrl parsed(url);
  const QString scheme = parsed.scheme().toLower();
  if (scheme == u"file")
    return !parsed.toLocalFile().isEmpty();
  return (scheme == u"rtsp" || scheme == u"rtsps" || scheme == u"http" || scheme == u"https") &&
         !parsed.host().isEmpty();
}

CaptureDriver NetworkCamera::Driver() const {
  const NetworkCamera camera = *this;
  return CaptureDriver{name, [camera] { return CreateSource(camera); },
                       QUrl(url).scheme().toLower() == u"file"};
}

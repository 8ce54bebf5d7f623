/*
 * Turns a NetworkCamera's URL into a GStreamer bin whose single "src" ghost pad gives raw video
 * out of videoconvert. The source element is picked by scheme: rtspsrc, souphttpsrc or filesrc.
 * Pads that appear only once the stream is known are linked through LinkWhenItAppears. FromTyped
 * moves typed credentials out of the URL, and Server and TrustedFingerprint match the stored trust
 * against the URL's current host and port, so a trust given to one server is never used for
 * another. Driver copies the camera into a factory lambda, so each call builds a fresh bin.
 */
#include "NetworkCamera.h"

#include <QUrl>

#include "CameraTlsDatabase.h"
#include "CaptureLog.h"
#include "CertificateCheck.h"

namespace {

// Jitter buffer size in milliseconds for rtspsrc; with drop-on-latency set, packets later than
// this are dropped rather than holding the picture back.
constexpr int RtspLatencyMs = 100;

// Built fresh for each source. The expected fingerprint is empty unless trustedCertificate names
// the same host and port as the URL.
std::unique_ptr<CertificateCheck> CheckFor(const NetworkCamera& camera) {
  return std::make_unique<CertificateCheck>(QUrl(camera.url).host().toStdString(),
                                            camera.TrustedFingerprint().toStdString());
}

// Links a pad that appears later (a stream found in the answer) to the next element, the first
// video stream only.
void LinkWhenItAppears(GstElement* from, GstElement* to) {
  // The lambda captures nothing, so the unary plus turns it into a plain function pointer that
  // G_CALLBACK accepts; the next element travels as the user data.
  g_signal_connect(from, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer next) {
    GstPad* sink = gst_element_get_static_pad(GST_ELEMENT(next), "sink");
    GstCaps* caps = gst_pad_get_current_caps(pad);
    // Current caps exist only once the pad has negotiated; otherwise the pad is asked what it
    // could give, such as rtspsrc's application/x-rtp with media=video.
    if (!caps)
      caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure* first = caps && !gst_caps_is_empty(caps) ? gst_caps_get_structure(caps, 0) : nullptr;
    const gchar* media = first ? gst_structure_get_string(first, "media") : nullptr;
    const bool video = first && (g_str_has_prefix(gst_structure_get_name(first), "video/") ||
                                 g_str_has_prefix(gst_structure_get_name(first), "image/") ||
                                 (media && g_str_equal(media, "video")));
    // Only the first video pad is linked: once the sink is taken, later video pads stay unlinked,
    // as do all audio pads.
    if (video && !gst_pad_is_linked(sink))
      gst_pad_link(pad, sink);
    if (caps)
      gst_caps_unref(caps);
    // The sink reference from gst_element_get_static_pad is dropped on every path, linked or not.
    gst_object_unref(sink);
  }), to);
}

// The bin owns each element it adds. When a plugin is missing, this warns and returns null, and
// the caller checks every element before it links any.
GstElement* Make(GstElement* bin, const char* factory) {
  GstElement* element = gst_element_factory_make(factory, nullptr);
  if (!element) {
    qCWarning(CaptureLog) << "A network camera needs GStreamer's" << factory << "element";
    return nullptr;
  }
  gst_bin_add(GST_BIN(bin), element);
  return element;
}

// The decoders are GStreamer's own, picked by decodebin for whatever the camera sends; only the
// video stream is kept. RTSP tries UDP first and falls back to TCP, with a small jitter buffer.
GstElement* CreateSource(const NetworkCamera& camera) {
  const QUrl url(camera.url);
  const QString scheme = url.scheme().toLower();
  GstElement* bin = gst_bin_new(nullptr);
  // Made first so that every scheme shares it as the bin's last element.
  GstElement* convert = Make(bin, "videoconvert");
  GstElement* source = nullptr;
  GstElement* decoder = nullptr;
  if (scheme == u"rtsp" || scheme == u"rtsps") {
    source = Make(bin, "rtspsrc");
    decoder = Make(bin, "decodebin");
    if (source && decoder && convert) {
      // The reply time-out stays under the first frame's time limit, so that a server that does
      // not reply is named as such rather than as a camera that sends no frames.
      g_object_set(source, "latency", RtspLatencyMs, "drop-on-latency", TRUE, "tcp-timeout",
                   G_GUINT64_CONSTANT(4000000), nullptr);
      if (scheme == u"rtsps")
        CertificateCheck::Guard(source, CheckFor(camera));
      LinkWhenItAppears(source, decoder);
      LinkWhenItAppears(decoder, convert);
    }
  } else if (scheme == u"http" || scheme == u"https") {
    source = Make(bin, "souphttpsrc");
    GstElement* demux = Make(bin, "multipartdemux");
    decoder = Make(bin, "jpegdec");
    if (source && demux && decoder && convert) {
      // Timeout is in seconds; do-timestamp stamps each buffer with the time it arrives.
      g_object_set(source, "is-live", TRUE, "do-timestamp", TRUE, "timeout", 5u, nullptr);
      if (scheme == u"https") {
        GTlsDatabase* database = NewCameraTlsDatabase(CheckFor(camera), source);
        g_object_set(source, "ssl-strict", TRUE, "tls-database", database, nullptr);
        // The reference from NewCameraTlsDatabase is released once the property is set.
        g_object_unref(database);
      }
      gst_element_link(source, demux);
      // multipartdemux makes one pad per part type as parts arrive, so its pad can only be linked
      // once it appears.
      LinkWhenItAppears(demux, decoder);
      gst_element_link(decoder, convert);
    }
  } else if (scheme == u"file") {
    source = Make(bin, "filesrc");
    decoder = Make(bin, "decodebin");
    if (source && decoder && convert) {
      gst_element_link(source, decoder);
      LinkWhenItAppears(decoder, convert);
    }
  }
  // Also reached for an unknown scheme, where source and decoder stay null. ref_sink takes the
  // floating reference, so the unref frees the bin together with every element already added.
  if (!source || !decoder || !convert) {
    gst_object_unref(gst_object_ref_sink(bin));
    return nullptr;
  }
  if (scheme == u"file") {
    // The path alone: a host (localhost) does not make it a share of another machine.
    g_object_set(source, "location", url.path().toUtf8().constData(), nullptr);
  } else {
    // The stored URL no longer carries user info once it has gone through FromTyped; the
    // credentials go in through the user-id and user-pw properties instead.
    g_object_set(source, "location", camera.url.toUtf8().constData(), nullptr);
    if (!camera.user.isEmpty())
      g_object_set(source, "user-id", camera.user.toUtf8().constData(), "user-pw",
                   camera.password.toUtf8().constData(), nullptr);
  }
  GstPad* output = gst_element_get_static_pad(convert, "src");
  // The ghost pad exposes videoconvert's output as the bin's only src pad; the local reference to
  // that output is released right after.
  gst_element_add_pad(bin, gst_ghost_pad_new("src", output));
  gst_object_unref(output);
  return bin;
}

}  // namespace

NetworkCamera NetworkCamera::FromTyped(const QString& name, const QString& url,
                                       const QString& user, const QString& password) {
  QUrl parsed(url.trimmed());
  NetworkCamera camera{name.trimmed(), parsed.toString(), user, password, {}};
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
    return !parsed.path().isEmpty();
  return (scheme == u"rtsp" || scheme == u"rtsps" || scheme == u"http" || scheme == u"https") &&
         !parsed.host().isEmpty();
}

QString NetworkCamera::Server() const {
  const QUrl parsed(url);
  const QString scheme = parsed.scheme().toLower();
  const int port = parsed.port(scheme == u"rtsps"  ? 322
                               : scheme == u"https" ? 443
                               : scheme == u"http"  ? 80
                                                    : 554);
  const QString host = parsed.host();
  // An IPv6 host is bracketed so that the last colon still splits off the port: host ::1 at 554
  // gives "[::1]:554".
  return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

QString NetworkCamera::TrustedFingerprint() const {
  const qsizetype space = trustedCertificate.lastIndexOf(u' ');
  // The last space splits server from fingerprint. A record whose server differs from Server(),
  // ignoring case, gives an empty fingerprint, so changing the host or port drops the trust.
  if (space < 0 || trustedCertificate.left(space).compare(Server(), Qt::CaseInsensitive) != 0)
    return {};
  return trustedCertificate.mid(space + 1);
}

CaptureDriver NetworkCamera::Driver() const {
  // The copy lets the driver outlive this object.
  const NetworkCamera camera = *this;
  return CaptureDriver{name, [camera] { return CreateSource(camera); },
                       QUrl(url).scheme().toLower() == u"file", true};
}

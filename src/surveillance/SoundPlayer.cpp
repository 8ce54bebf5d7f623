#include "SoundPlayer.h"

#include <QFile>
#include <gst/gst.h>

#include "SurveillanceLog.h"

namespace {

// Nobody waits for the player's messages: each is dropped as it is posted, so none pile up. The
// first error of a Play, which arrives only after Play has returned (not a sound file, no audio
// output), is logged first; the elements' follow-up errors are not. Runs on GStreamer's threads.
GstBusSyncReply DropMessage(GstBus*, GstMessage* message, gpointer errorLogged) {
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR &&
      !static_cast<std::atomic<bool>*>(errorLogged)->exchange(true)) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    qCWarning(SurveillanceLog).noquote() << "Cannot play the sound:" << error->message;
    g_error_free(error);
  }
  gst_message_unref(message);  // a dropped message is the handler's to release
  return GST_BUS_DROP;
}

}  // namespace

SoundPlayer::SoundPlayer(const QString& output) {
  gst_init(nullptr, nullptr);
  playbin_ = gst_element_factory_make("playbin", nullptr);
  if (!playbin_) {
    qCWarning(SurveillanceLog) << "No sound: GStreamer's playbin is missing";
    return;
  }
  gst_object_ref_sink(playbin_);
  // Sound only: a video stream in the file must not open a window.
  g_object_set(playbin_, "flags", 0x2 /* audio */, nullptr);
  if (!output.isEmpty()) {
    GstElement* sink =
        gst_parse_bin_from_description(output.toUtf8().constData(), TRUE, nullptr);
    if (sink)
      g_object_set(playbin_, "audio-sink", sink, nullptr);
  }
  GstBus* bus = gst_element_get_bus(playbin_);
  gst_bus_set_sync_handler(bus, DropMessage, &errorLogged_, nullptr);
  gst_object_unref(bus);
}

SoundPlayer::~SoundPlayer() {
  if (!playbin_)
    return;
  gst_element_set_state(playbin_, GST_STATE_NULL);
  gst_object_unref(playbin_);
}

void SoundPlayer::Play(const QString& path) {
  if (!playbin_)
    return;
  gst_element_set_state(playbin_, GST_STATE_NULL);
  if (path.isEmpty() || !QFile::exists(path)) {
    qCWarning(SurveillanceLog).noquote() << "Cannot play the sound" << path << "- no such file";
    return;
  }
  gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
  if (!uri) {
    qCWarning(SurveillanceLog).noquote() << "Cannot play the sound" << path << "- no file name";
    return;
  }
  g_object_set(playbin_, "uri", uri, nullptr);
  g_free(uri);
  errorLogged_ = false;
  gst_element_set_state(playbin_, GST_STATE_PLAYING);
}

qint64 SoundPlayer::PositionMs() const {
  gint64 position = 0;
  if (!playbin_ || !gst_element_query_position(playbin_, GST_FORMAT_TIME, &position))
    return -1;
  return position / GST_MSECOND;
}

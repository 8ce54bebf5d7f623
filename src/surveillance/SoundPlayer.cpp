#include "SoundPlayer.h"

#include <QFile>
#include <gst/gst.h>

SoundPlayer::SoundPlayer(const QString& output) {
  gst_init(nullptr, nullptr);
  playbin_ = gst_element_factory_make("playbin", nullptr);
  if (!playbin_)
    return;
  gst_object_ref_sink(playbin_);
  // Sound only: a video stream in the file must not open a window.
  g_object_set(playbin_, "flags", 0x2 /* audio */, nullptr);
  if (!output.isEmpty()) {
    GstElement* sink =
        gst_parse_bin_from_description(output.toUtf8().constData(), TRUE, nullptr);
    if (sink)
      g_object_set(playbin_, "audio-sink", sink, nullptr);
  }
  // Nobody reads the player's messages; a flushing bus drops them instead of piling them up.
  GstBus* bus = gst_element_get_bus(playbin_);
  gst_bus_set_flushing(bus, TRUE);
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
  if (path.isEmpty() || !QFile::exists(path))
    return;
  gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
  if (!uri)
    return;
  g_object_set(playbin_, "uri", uri, nullptr);
  g_free(uri);
  gst_element_set_state(playbin_, GST_STATE_PLAYING);
}

qint64 SoundPlayer::PositionMs() const {
  gint64 position = 0;
  if (!playbin_ || !gst_element_query_position(playbin_, GST_FORMAT_TIME, &position))
    return -1;
  return position / GST_MSECOND;
}

#pragma once

#include <QString>
#include <atomic>

typedef struct _GstElement GstElement;

// Plays a sound file asynchronously through GStreamer. One player, reused: each Play starts the
// file again from its beginning. Every failure (missing file, no audio device, not a sound file)
// is logged and otherwise ignored; nothing here blocks for longer than stopping the previous
// sound.
class SoundPlayer {
public:
  // The output as a GStreamer description (e.g. "fakesink sync=true"); empty for the desktop's
  // default audio output.
  explicit SoundPlayer(const QString& output = {});
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  void Play(const QString& path);
  // How far the current sound has played, in milliseconds; -1 when none plays.
  qint64 PositionMs() const;

private:
  GstElement* playbin_ = nullptr;
  // Whether the current sound's failure is in the log already; set on GStreamer's threads.
  std::atomic<bool> errorLogged_{false};
};

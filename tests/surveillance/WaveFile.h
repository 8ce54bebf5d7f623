/*
 * Builds the 44-byte WAV header and the 8 kHz sample data in memory, then writes the buffer to the
 * path; if the file cannot be opened, nothing is written and no error is reported.
 */
#pragma once

#include <QFile>
#include <QString>
#include <cmath>
#include <cstdint>

// A mono 16-bit PCM WAV file of a 440 Hz tone.
inline void WriteSineWave(const QString& path, int milliseconds) {
  const std::uint32_t rate = 8000;
  // 500 ms gives 8000 * 500 / 1000 = 4000 samples.
  const std::uint32_t samples = rate * static_cast<std::uint32_t>(milliseconds) / 1000;
  QByteArray data;
  // Appends the value's lowest bytes, least significant first, as WAV requires.
  auto put = [&data](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      data.append(static_cast<char>(value >> (8 * i) & 0xFF));
  };
  data.append("RIFF");
  // Counts the 36 header bytes after this field plus 2 bytes per sample.
  put(36 + 2 * samples, 4);
  data.append("WAVEfmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(rate, 4);
  put(2 * rate, 4);
  put(2, 2);
  put(16, 2);
  data.append("data");
  put(2 * samples, 4);
  for (std::uint32_t i = 0; i < samples; ++i)
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))), 2);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(data);
}

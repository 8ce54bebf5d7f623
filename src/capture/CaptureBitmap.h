#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// Writes a picture of 24 bits per pixel (blue, green, red), given as rows of width * 3 bytes
// that lie stride bytes apart, as an uncompressed bitmap file, rows from the top, in one write
// over the file in place (mode 0600; a symbolic link is refused): it is the run's private
// capture file, read back by the same thread. False when it cannot be written.
bool WriteBmp24(const std::uint8_t* rows, int width, int height, std::ptrdiff_t stride,
                const QString& path);

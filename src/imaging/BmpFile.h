#pragma once

#include <QString>

class QImage;

// Writes a picture of 24 bits per pixel (blue, green, red) as an uncompressed bitmap file. The
// file is written beside the target and renamed into place, so a reader never sees half a file.
// Returns false, leaving any earlier file as it was, when it cannot be written.
bool WriteBmp24(const QImage& picture, const QString& path);

// Reads a bitmap file into a 24-bit picture (blue, green, red): uncompressed 24-bit files
// directly, any other kind the toolkit reads through a conversion. Null when unreadable.
QImage ReadBmp24(const QString& path);

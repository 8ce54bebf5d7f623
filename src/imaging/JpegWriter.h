#pragma once

#include <QString>
#include <functional>
#include <vector>

class QImage;

// Writes a 24-bit picture (blue, green, red) as a baseline colour JPEG with libjpeg's default
// settings at the given quality (1 to 100; 0 counts as 1). The file is written beside the target
// and renamed over it, so a failure leaves nothing new at the target. Raises the file layer's
// error when the target cannot be written.
void WriteJpeg(const QImage& picture, int quality, const QString& path);

// The compression alone, for a picture written to more than one place; empty when libjpeg fails.
// beforeRow(y), when given, is called before row y is taken, so that the rows can still be in
// the making while the first ones are compressed.
std::vector<unsigned char> CompressJpeg(const QImage& picture, int quality,
                                        const std::function<void(int row)>& beforeRow = {});
// Writes a compressed picture as WriteJpeg does; an empty one raises the file layer's error.
void WriteJpegFile(const std::vector<unsigned char>& compressed, const QString& path);

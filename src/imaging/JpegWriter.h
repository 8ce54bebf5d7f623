#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "FileWriter.h"

class QImage;

// Compresses a 24-bit picture (blue, green, red) as a baseline colour JPEG with libjpeg's
// default settings at the given quality (1 to 100; 0 counts as 1); empty when libjpeg fails.
// beforeRow(y), when given, is called before row y is taken, so that the rows can still be in
// the making while the first ones are compressed.
std::vector<unsigned char> CompressJpeg(const QImage& picture, int quality,
                                        const std::function<void(int row)>& beforeRow = {});
// Writes a compressed picture. The file is written beside the target and renamed over it, so a
// failure leaves nothing new at the target; mode is Replace for the program's own files and
// ReplaceForUser for pictures the user keeps. Raises the file layer's error when the target
// cannot be written; an empty picture raises it too.
void WriteJpegFile(const std::vector<unsigned char>& compressed, const QString& path,
                   FileWriter::Mode mode);

#include "CaptureBitmap.h"

#include <cstring>
#include <vector>

#include "FileWriter.h"

namespace {

void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

bool WriteBmp24(const std::uint8_t* rows, int pictureWidth, int pictureHeight,
                std::ptrdiff_t stride, const QString& path) {
  if (pictureWidth <= 0 || pictureHeight <= 0)
    return false;
  const auto width = static_cast<std::uint32_t>(pictureWidth);
  const auto height = static_cast<std::uint32_t>(pictureHeight);
  const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * height;

  std::vector<unsigned char> header;
  header.push_back('B');
  header.push_back('M');
  PutLittleEndian(header, 54 + pixelBytes, 4);
  PutLittleEndian(header, 0, 4);
  PutLittleEndian(header, 54, 4);
  PutLittleEndian(header, 40, 4);
  PutLittleEndian(header, width, 4);
  PutLittleEndian(header, 0u - height, 4);  // negative: rows from the top, as the picture keeps them
  PutLittleEndian(header, 1, 2);
  PutLittleEndian(header, 24, 2);
  PutLittleEndian(header, 0, 4);  // no compression
  PutLittleEndian(header, pixelBytes, 4);
  PutLittleEndian(header, 2835, 4);
  PutLittleEndian(header, 2835, 4);
  PutLittleEndian(header, 0, 4);
  PutLittleEndian(header, 0, 4);

  // Rows that lie one after the other as the file keeps them are written as they are; others,
  // or rows whose padding bytes would have to be zeroed, are gathered first.
  const bool asStored = rowBytes == width * 3 && stride == static_cast<std::ptrdiff_t>(rowBytes);
  std::vector<unsigned char> gathered;
  if (!asStored) {
    gathered.assign(pixelBytes, 0);
    for (std::uint32_t y = 0; y < height; ++y)
      std::memcpy(gathered.data() + y * rowBytes, rows + static_cast<std::ptrdiff_t>(y) * stride,
                  width * 3);
  }
  const unsigned char* pixels = asStored ? rows : gathered.data();

  // The capture file is private to this run and read back by the same thread: no flush.
  FileWriter file(path, FileWriter::Mode::PrivateInPlace);
  return file.Write({std::as_bytes(std::span(header)),
                     std::as_bytes(std::span(pixels, pixelBytes))}) &&
         file.Commit(false);
}

#include "BmpFile.h"

#include <QFile>
#include <QImage>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "ReplacingFile.h"

namespace {

void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::uint32_t GetLittleEndian(const unsigned char* data, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | data[i];
  return value;
}

bool ReadExactly(int descriptor, void* data, std::size_t size, off_t offset) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (size > 0) {
    const ssize_t got = ::pread(descriptor, bytes, size, offset);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += got;
  }
  return true;
}

// An uncompressed 24-bit file, rows from the bottom or the top, read straight into the picture's
// rows; null for any other kind.
QImage ReadPlain24(int descriptor) {
  unsigned char header[54];
  if (!ReadExactly(descriptor, header, sizeof header, 0) || header[0] != 'B' || header[1] != 'M' ||
      GetLittleEndian(header + 14, 4) < 40 || GetLittleEndian(header + 28, 2) != 24 ||
      GetLittleEndian(header + 30, 4) != 0)
    return {};
  const auto offset = static_cast<off_t>(GetLittleEndian(header + 10, 4));
  const auto width = static_cast<std::int32_t>(GetLittleEndian(header + 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(GetLittleEndian(header + 22, 4));
  const std::int64_t height = rawHeight < 0 ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
    return {};
  const off_t rowBytes = (3 * static_cast<off_t>(width) + 3) & ~off_t{3};
  QImage picture(width, static_cast<int>(height), QImage::Format_BGR888);
  for (int y = 0; y < height; ++y) {
    const off_t stored = rawHeight < 0 ? y : height - 1 - y;
    if (!ReadExactly(descriptor, picture.scanLine(y), 3 * static_cast<std::size_t>(width),
                     offset + stored * rowBytes))
      return {};
  }
  return picture;
}

}  // namespace

QImage ReadBmp24(const QString& path) {
  const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0)
    return {};
  QImage picture = ReadPlain24(descriptor);
  ::close(descriptor);
  if (picture.isNull() && picture.load(path, "BMP"))
    picture = picture.convertToFormat(QImage::Format_BGR888);
  return picture;
}

bool WriteBmp24(const QImage& picture, const QString& path) {
  if (picture.format() != QImage::Format_BGR888 || picture.isNull())
    return false;
  const auto width = static_cast<std::uint32_t>(picture.width());
  const auto height = static_cast<std::uint32_t>(picture.height());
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
  PutLittleEndian(header, height, 4);  // positive: rows from the bottom
  PutLittleEndian(header, 1, 2);
  PutLittleEndian(header, 24, 2);
  PutLittleEndian(header, 0, 4);  // no compression
  PutLittleEndian(header, pixelBytes, 4);
  PutLittleEndian(header, 2835, 4);
  PutLittleEndian(header, 2835, 4);
  PutLittleEndian(header, 0, 4);
  PutLittleEndian(header, 0, 4);

  // The picture's rows already have the file's 4-byte alignment; only the padding is zeroed.
  std::vector<unsigned char> rows;
  const bool padded = rowBytes != width * 3 || picture.bytesPerLine() != rowBytes;
  if (padded) {
    rows.assign(pixelBytes, 0);
    for (std::uint32_t y = 0; y < height; ++y)
      std::memcpy(rows.data() + (height - 1 - y) * rowBytes,
                  picture.constScanLine(static_cast<int>(y)), width * 3);
  }

  ReplacingFile file(path);
  bool written = file.Write(header.data(), header.size());
  if (padded) {
    written = written && file.Write(rows.data(), rows.size());
  } else {
    for (int y = picture.height() - 1; written && y >= 0; --y)
      written = file.Write(picture.constScanLine(y), rowBytes);
  }
  return written && file.Commit(false);
}

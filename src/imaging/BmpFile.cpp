#include "BmpFile.h"

#include <QFile>
#include <QImage>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

bool WriteAll(int descriptor, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::uint32_t GetLittleEndian(const QByteArray& data, int offset, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(data[offset + i]);
  return value;
}

// An uncompressed 24-bit file, rows from the bottom or the top; null for any other kind.
QImage ReadPlain24(const QByteArray& file) {
  if (file.size() < 54 || !file.startsWith("BM") || GetLittleEndian(file, 14, 4) < 40 ||
      GetLittleEndian(file, 28, 2) != 24 || GetLittleEndian(file, 30, 4) != 0)
    return {};
  const auto offset = static_cast<qint64>(GetLittleEndian(file, 10, 4));
  const auto width = static_cast<std::int32_t>(GetLittleEndian(file, 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(GetLittleEndian(file, 22, 4));
  const qint64 height = rawHeight < 0 ? -static_cast<qint64>(rawHeight) : rawHeight;
  const qint64 rowBytes = (3 * static_cast<qint64>(width) + 3) & ~qint64{3};
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
      offset + rowBytes * height > file.size())
    return {};
  QImage picture(width, static_cast<int>(height), QImage::Format_BGR888);
  for (int y = 0; y < height; ++y) {
    const qint64 stored = rawHeight < 0 ? y : height - 1 - y;
    std::memcpy(picture.scanLine(y), file.constData() + offset + stored * rowBytes,
                3 * static_cast<std::size_t>(width));
  }
  return picture;
}

}  // namespace

QImage ReadBmp24(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray content = file.readAll();
  QImage picture = ReadPlain24(content);
  if (picture.isNull() && picture.loadFromData(content, "BMP"))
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

  std::vector<unsigned char> file;
  file.reserve(54 + pixelBytes);
  file.push_back('B');
  file.push_back('M');
  PutLittleEndian(file, 54 + pixelBytes, 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, 54, 4);
  PutLittleEndian(file, 40, 4);
  PutLittleEndian(file, width, 4);
  PutLittleEndian(file, height, 4);  // positive: rows from the bottom
  PutLittleEndian(file, 1, 2);
  PutLittleEndian(file, 24, 2);
  PutLittleEndian(file, 0, 4);  // no compression
  PutLittleEndian(file, pixelBytes, 4);
  PutLittleEndian(file, 2835, 4);
  PutLittleEndian(file, 2835, 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, 0, 4);
  for (int y = picture.height() - 1; y >= 0; --y) {
    const uchar* row = picture.constScanLine(y);
    file.insert(file.end(), row, row + width * 3);
    file.insert(file.end(), rowBytes - width * 3, 0);
  }

  const QByteArray target = QFile::encodeName(path);
  QByteArray temporary = target + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0)
    return false;
  bool written = WriteAll(descriptor, file.data(), file.size());
  written = ::close(descriptor) == 0 && written;
  written = written && std::rename(temporary.constData(), target.constData()) == 0;
  if (!written)
    ::unlink(temporary.constData());
  return written;
}

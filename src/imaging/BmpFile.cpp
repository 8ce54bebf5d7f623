#include "BmpFile.h"

#include <QFile>
#include <QImage>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>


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
  // Rows from the top with the picture's own row length: the whole block in one read.
  if (rawHeight < 0 && picture.bytesPerLine() == rowBytes)
    return ReadExactly(descriptor, picture.bits(), static_cast<std::size_t>(picture.sizeInBytes()),
                       offset)
               ? picture
               : QImage();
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

  // The capture file is private to this run: overwritten in place, in one write, and cut to its
  // new length afterwards. Emptying it first would free its pages only to allocate them again.
  const int descriptor = ::open(QFile::encodeName(path).constData(),
                                O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (descriptor < 0)
    return false;
  iovec parts[2] = {{header.data(), header.size()}, {const_cast<unsigned char*>(pixels), pixelBytes}};
  const std::size_t total = header.size() + pixelBytes;
  std::size_t written = 0;
  while (written < total) {
    // What is left of the header and the pixels after the bytes already written.
    iovec rest[2];
    int count = 0;
    std::size_t skip = written;
    for (const iovec& part : parts) {
      if (skip >= part.iov_len) {
        skip -= part.iov_len;
        continue;
      }
      rest[count++] = {static_cast<unsigned char*>(part.iov_base) + skip, part.iov_len - skip};
      skip = 0;
    }
    const ssize_t done = ::writev(descriptor, rest, count);
    if (done < 0 && errno == EINTR)
      continue;
    if (done <= 0)
      break;
    written += static_cast<std::size_t>(done);
  }
  const bool cut = written == total && ::ftruncate(descriptor, static_cast<off_t>(total)) == 0;
  return ::close(descriptor) == 0 && cut;
}

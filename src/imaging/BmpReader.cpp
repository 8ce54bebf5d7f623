#include "BmpReader.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Rows are read in bands of about this many bytes: few calls, and the first band soon there.
constexpr std::size_t BandBytes = 256 * 1024;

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

}  // namespace

BmpReader::BmpReader(const QString& path) {
  descriptor_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0 || OpenPlain24())
    return;
  // Any other kind of bitmap the toolkit reads, whole.
  if (picture_.load(path, "BMP"))
    picture_ = picture_.convertToFormat(QImage::Format_BGR888);
  else
    picture_ = QImage();
  rowsRead_ = picture_.height();
}

BmpReader::~BmpReader() {
  if (descriptor_ >= 0)
    ::close(descriptor_);
}

bool BmpReader::OpenPlain24() {
  unsigned char header[54];
  if (!ReadExactly(descriptor_, header, sizeof header, 0) || header[0] != 'B' ||
      header[1] != 'M' || GetLittleEndian(header + 14, 4) < 40 ||
      GetLittleEndian(header + 28, 2) != 24 || GetLittleEndian(header + 30, 4) != 0)
    return false;
  // From here on the file is of this kind: one that does not hold what its header says is no
  // picture.
  pixels_ = static_cast<off_t>(GetLittleEndian(header + 10, 4));
  const auto width = static_cast<std::int32_t>(GetLittleEndian(header + 18, 4));
  const auto rawHeight = static_cast<std::int32_t>(GetLittleEndian(header + 22, 4));
  const std::int64_t height = rawHeight < 0 ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
    return true;
  const off_t rowBytes = (3 * static_cast<off_t>(width) + 3) & ~off_t{3};
  struct stat file {};
  if (::fstat(descriptor_, &file) != 0 || file.st_size < pixels_ + rowBytes * height)
    return true;
  picture_ = QImage(width, static_cast<int>(height), QImage::Format_BGR888);
  if (rawHeight < 0 && picture_.bytesPerLine() == rowBytes) {
    bits_ = picture_.bits();
    return true;  // read in bands as the rows are asked for
  }
  // Rows from the bottom, or of another length than the picture's: one read per row, now.
  for (int y = 0; y < picture_.height(); ++y) {
    const off_t stored = rawHeight < 0 ? y : height - 1 - y;
    if (!ReadExactly(descriptor_, picture_.scanLine(y), 3 * static_cast<std::size_t>(width),
                     pixels_ + stored * rowBytes)) {
      picture_ = QImage();
      break;
    }
  }
  rowsRead_ = picture_.height();
  return true;
}

void BmpReader::ReadRows(int rows) {
  rows = std::min(rows, picture_.height());
  if (rows <= rowsRead_)
    return;
  const qsizetype rowBytes = picture_.bytesPerLine();
  const int band = static_cast<int>(std::max<qsizetype>(1, BandBytes / rowBytes));
  const int end = std::min(picture_.height(), std::max(rows, rowsRead_ + band));
  // Rows lie in the file as in the picture: the band in one read.
  if (!ReadExactly(descriptor_, bits_ + rowBytes * rowsRead_,
                   static_cast<std::size_t>(rowBytes * (end - rowsRead_)),
                   pixels_ + rowBytes * rowsRead_)) {
    Fail();
    return;
  }
  rowsRead_ = end;
}

void BmpReader::Fail() {
  failed_ = true;
  const qsizetype rowBytes = picture_.bytesPerLine();
  std::memset(bits_ + rowBytes * rowsRead_, 0,
              static_cast<std::size_t>(rowBytes * (picture_.height() - rowsRead_)));
  rowsRead_ = picture_.height();
}

QImage ReadBmp24(const QString& path) {
  BmpReader reader(path);
  reader.ReadRows(reader.Picture().height());
  return reader.Failed() ? QImage() : reader.Picture();
}

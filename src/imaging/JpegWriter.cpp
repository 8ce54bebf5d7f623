#include "JpegWriter.h"

#include <QFile>
#include <QImage>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf escape;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

std::runtime_error CannotCreate(const QString& path, int error) {
  return std::runtime_error("Cannot create file \"" + path.toStdString() + "\". " +
                            std::strerror(error));
}

// Compresses into the open file; false when libjpeg or the file fails.
bool Compress(const QImage& picture, int quality, std::FILE* file) {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnJpegError;
  if (setjmp(errors.escape)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(picture.width());
  info.image_height = static_cast<JDIMENSION>(picture.height());
  info.input_components = 3;
  info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPLE*>(picture.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

void WriteJpeg(const QImage& picture, int quality, const QString& path) {
  const QByteArray target = QFile::encodeName(path);
  QByteArray temporary = target + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0)
    throw CannotCreate(path, errno);
  std::FILE* file = fdopen(descriptor, "wb");
  if (!file) {
    const int error = errno;
    ::close(descriptor);
    ::unlink(temporary.constData());
    throw CannotCreate(path, error);
  }
  const bool compressed = Compress(picture, quality, file);
  const bool flushed = std::fflush(file) == 0;
  const int error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!compressed || !flushed || !closed ||
      std::rename(temporary.constData(), target.constData()) != 0) {
    const int reason = compressed && flushed && closed ? errno : (error ? error : EIO);
    ::unlink(temporary.constData());
    throw CannotCreate(path, reason);
  }
}

/*
 * Compresses a blue-green-red picture into a JPEG held in memory through libjpeg, then writes
 * those bytes out through FileWriter. Libjpeg's fatal errors jump back into CompressJpeg, which
 * then returns an empty vector; WriteJpegFile turns that empty result, or any write failure, into
 * a runtime_error naming the path.
 */
#include "JpegWriter.h"

#include <QImage>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "FileWriter.h"

namespace {

// base comes first, so the pointer libjpeg keeps to it can be cast back to the whole struct.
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

}  // namespace

std::vector<unsigned char> CompressJpeg(const QImage& picture, int quality,
                                        const std::function<void(int row)>& beforeRow) {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnJpegError;
  // Reached again through longjmp on a libjpeg error: the compressor and its output buffer are
  // released and nothing is returned.
  if (setjmp(errors.escape)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.width());
  info.image_height = static_cast<JDIMENSION>(picture.height());
  info.input_components = 3;
  // Set before jpeg_set_defaults, which picks its defaults from the input colour space; BGR
  // matches the picture's byte order.
  info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    if (beforeRow)
      beforeRow(y);
    auto* row = const_cast<JSAMPLE*>(picture.constScanLine(y));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<unsigned char> compressed(buffer, buffer + size);
  std::free(buffer);
  return compressed;
}

void WriteJpegFile(const std::vector<unsigned char>& compressed, const QString& path,
                   FileWriter::Mode mode) {
  FileWriter file(path, mode);
  if (compressed.empty() || !file.Write({std::as_bytes(std::span(compressed))}) || !file.Commit(false))
    throw CannotCreate(path, file.Error() ? file.Error() : EIO);
}

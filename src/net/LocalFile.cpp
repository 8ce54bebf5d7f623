/*
 * Reads a file through one read-only descriptor held for the object's life. Size asks fstat, and
 * Contents and SendTo both read with pread from offset zero, so neither moves a shared file
 * position and every call starts again at the first byte.
 */
#include "LocalFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "NetError.h"

LocalFile::LocalFile(const std::string& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (descriptor_ < 0)
    throw NetError("Cannot open " + path);
}

LocalFile::~LocalFile() {
  ::close(descriptor_);
}

std::size_t LocalFile::Size() const {
  struct stat status {};
  return ::fstat(descriptor_, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

void LocalFile::SendTo(Socket& data, Socket::Deadline deadline) const {
  char chunk[65536];
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(descriptor_, chunk, sizeof chunk, offset);
    // pread returns 0 at the file's end as it is at that moment, which ends the loop.
    if (got == 0)
      return;
    if (got < 0)
      throw NetError("Cannot read the local file");
    data.SendAll(chunk, static_cast<std::size_t>(got), deadline);
    offset += got;
  }
}

std::string LocalFile::Contents() const {
  std::string bytes;
  char chunk[65536];
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(descriptor_, chunk, sizeof chunk, offset);
    if (got == 0)
      return bytes;
    if (got < 0)
      throw NetError("Cannot read the local file");
    bytes.append(chunk, static_cast<std::size_t>(got));
    offset += got;
  }
}

#include "ReplacingFile.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

ReplacingFile::ReplacingFile(const QString& path)
    : target_(QFile::encodeName(path)), partial_(target_ + ".XXXXXX") {
  descriptor_ = mkstemp(partial_.data());  // mode 0600
  created_ = descriptor_ >= 0;
  if (!created_)
    error_ = errno;
}

ReplacingFile::~ReplacingFile() {
  if (descriptor_ >= 0)
    ::close(descriptor_);
  if (created_ && !committed_)
    ::unlink(partial_.constData());
}

bool ReplacingFile::Fail() {
  if (error_ == 0)
    error_ = errno ? errno : EIO;
  return false;
}

bool ReplacingFile::Write(const void* data, std::size_t size) {
  if (descriptor_ < 0 || error_ != 0)
    return false;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(descriptor_, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return Fail();
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool ReplacingFile::Commit(bool flushToDisk) {
  if (descriptor_ < 0 || error_ != 0)
    return false;
  if (flushToDisk && ::fsync(descriptor_) != 0)
    return Fail();
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0 || std::rename(partial_.constData(), target_.constData()) != 0)
    return Fail();
  committed_ = true;
  return true;
}

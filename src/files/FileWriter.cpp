#include "FileWriter.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The mode of every file this creates: private to the user, since the settings file holds the
// scrambled passwords and the run's own files are nobody else's business.
constexpr mode_t NewFileMode = 0600;

}  // namespace

FileWriter::FileWriter(const QString& path, Mode mode)
    : mode_(mode), target_(QFile::encodeName(path)) {
  descriptor_ = Open();
  if (descriptor_ < 0)
    error_ = errno;
}

FileWriter::~FileWriter() {
  if (descriptor_ >= 0)
    ::close(descriptor_);
  if (!temporary_.isEmpty() && !committed_)
    ::unlink(temporary_.constData());
}

int FileWriter::Open() {
  switch (mode_) {
  case Mode::Replace: {
    QByteArray name = target_ + ".XXXXXX";
    const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0)
      return -1;
    temporary_ = name;
    // mkostemp's own mode is 0600 too; set here so that the mode is chosen in one place.
    if (::fchmod(descriptor, NewFileMode) != 0)
      Fail();
    return descriptor;
  }
  case Mode::RewriteInPlace:
    return ::open(target_.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  case Mode::PrivateInPlace:
    return ::open(target_.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, NewFileMode);
  }
  errno = EINVAL;
  return -1;
}

bool FileWriter::Fail() {
  if (error_ == 0)
    error_ = errno ? errno : EIO;
  return false;
}

bool FileWriter::Write(std::initializer_list<Bytes> pieces) {
  if (descriptor_ < 0 || error_ != 0)
    return false;
  std::vector<iovec> rest;
  for (const Bytes piece : pieces) {
    if (!piece.empty())
      rest.push_back({const_cast<std::byte*>(piece.data()), piece.size()});
  }
  std::size_t first = 0;
  while (first < rest.size()) {
    const ssize_t done =
        ::writev(descriptor_, rest.data() + first, static_cast<int>(rest.size() - first));
    if (done < 0 && errno == EINTR)
      continue;
    if (done <= 0)
      return Fail();
    written_ += static_cast<std::size_t>(done);
    // Drops what was written: whole pieces, then the front of the next one.
    auto left = static_cast<std::size_t>(done);
    while (first < rest.size() && left >= rest[first].iov_len) {
      left -= rest[first].iov_len;
      ++first;
    }
    if (left > 0) {
      rest[first].iov_base = static_cast<std::byte*>(rest[first].iov_base) + left;
      rest[first].iov_len -= left;
    }
  }
  return true;
}

bool FileWriter::Write(const QByteArray& content) {
  const auto size = static_cast<std::size_t>(content.size());
  return Write({std::as_bytes(std::span(content.constData(), size))});
}

bool FileWriter::Commit(bool flushToDisk) {
  if (descriptor_ < 0 || error_ != 0)
    return false;
  if (mode_ == Mode::PrivateInPlace && ::ftruncate(descriptor_, static_cast<off_t>(written_)) != 0)
    return Fail();
  if (flushToDisk && ::fsync(descriptor_) != 0)
    return Fail();
  if (::close(std::exchange(descriptor_, -1)) != 0)
    return Fail();
  if (mode_ == Mode::Replace && std::rename(temporary_.constData(), target_.constData()) != 0)
    return Fail();
  committed_ = true;
  return true;
}

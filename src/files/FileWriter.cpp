#include "FileWriter.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The program's own files are private to the user, since the settings file holds the scrambled
// passwords and the run's own files are nobody else's business. Files the user asked for get
// what the user's umask leaves of the usual mode.
constexpr mode_t PrivateFileMode = 0600;
constexpr mode_t UserFileMode = 0666;
constexpr int CreateTries = 100;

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
  case Mode::Replace:
    return CreateTemporary(PrivateFileMode);
  case Mode::ReplaceForUser:
    return CreateTemporary(UserFileMode);
  case Mode::RewriteInPlace:
    return ::open(target_.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  case Mode::PrivateInPlace:
    return ::open(target_.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                  PrivateFileMode);
  }
  errno = EINVAL;
  return -1;
}

int FileWriter::CreateTemporary(mode_t mode) {
  for (int tries = 0; tries < CreateTries; ++tries) {
    const QByteArray name =
        target_ + '.' + QByteArray::number(QRandomGenerator::system()->generate(), 36);
    const int descriptor =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor >= 0) {
      temporary_ = name;
      return descriptor;
    }
    if (errno != EEXIST)
      return -1;
  }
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
  if (!temporary_.isEmpty() && std::rename(temporary_.constData(), target_.constData()) != 0)
    return Fail();
  committed_ = true;
  return true;
}

#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// A new version of a file, written beside it and renamed over it once complete, so a reader sees
// the old file or the new one and never a part. Created with mode 0600. Unless committed, the
// partial file is removed when this ends and the old file stays as it was.
class ReplacingFile {
public:
  explicit ReplacingFile(const QString& path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool Write(const void* data, std::size_t size);
  // Optionally flushes to the disk, then closes and renames. False when anything failed.
  bool Commit(bool flushToDisk);
  // The system's error number of the first failure.
  int Error() const { return error_; }

private:
  bool Fail();

  QByteArray target_;
  QByteArray partial_;
  int descriptor_ = -1;
  int error_ = 0;
  bool created_ = false;
  bool committed_ = false;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <sys/types.h>

// Writes a whole file in the way its kind of file needs. Every file the program writes goes
// through here, so that one loop writes the bytes and one place chooses a new file's mode.
class FileWriter {
public:
  enum class Mode {
    // A new version under a unique temporary name beside the file, renamed over it on Commit: a
    // reader sees the old file or the new one, never a part. Unless committed, the temporary file
    // is removed and the old file stays as it was.
    Replace,
    // Replace for a file the user asked for (a grab, a surveillance picture): created with the
    // user's umask, as any program of theirs would, so their other programs can read it.
    ReplaceForUser,
    // The existing file emptied and written again where it is, keeping its mode: for a folder
    // that cannot take a new file. A missing file is not created.
    RewriteInPlace,
    // The run's private file, created when missing and written over in place, then cut to its new
    // length on Commit; emptying it first would free its pages only to allocate them again. A
    // symbolic link is refused.
    PrivateInPlace,
  };
  using Bytes = std::span<const std::byte>;

  FileWriter(const QString& path, Mode mode);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Appends the pieces in their order, all of them in one system call where the system allows.
  bool Write(std::initializer_list<Bytes> pieces);
  bool Write(const QByteArray& content);
  // Optionally flushes to the disk, then finishes the file as its mode says. False when anything
  // failed, now or before.
  bool Commit(bool flushToDisk);
  // The system's error number of the first failure.
  int Error() const { return error_; }

private:
  int Open();
  // A new file under a unique name beside the target; the umask applies to the mode.
  int CreateTemporary(mode_t mode);
  bool Fail();

  Mode mode_;
  QByteArray target_;
  QByteArray temporary_;  // Replace only, once created
  int descriptor_ = -1;
  int error_ = 0;
  std::size_t written_ = 0;
  bool committed_ = false;
};

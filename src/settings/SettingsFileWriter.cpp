#include "SettingsFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "ReplacingFile.h"

namespace {

// The file a symbolic link leads to, also when the link dangles; the path itself otherwise.
QString Target(const QString& path) {
  const QFileInfo info(path);
  if (!info.isSymLink())
    return path;
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool WriteInPlace(const QByteArray& path, const QByteArray& content) {
  const int descriptor = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (descriptor < 0)
    return false;
  const char* bytes = content.constData();
  std::size_t left = static_cast<std::size_t>(content.size());
  bool written = true;
  while (left > 0 && written) {
    const ssize_t done = ::write(descriptor, bytes, left);
    if (done < 0 && errno == EINTR)
      continue;
    written = done > 0;
    if (written) {
      bytes += done;
      left -= static_cast<std::size_t>(done);
    }
  }
  return ::fsync(descriptor) == 0 && ::close(descriptor) == 0 && written;
}

bool Replace(const QString& path, const QByteArray& content) {
  ReplacingFile file(path);
  return file.Write(content.constData(), static_cast<std::size_t>(content.size())) &&
         file.Commit(true);
}

}  // namespace

bool IsWritableByUser(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat status {};
  return ::stat(name.constData(), &status) == 0 && (status.st_mode & 0222) != 0 &&
         ::access(name.constData(), W_OK) == 0;
}

void WriteSettingsFile(const QString& path, const QByteArray& content) {
  const QString target = Target(path);
  const QByteArray targetName = QFile::encodeName(target);
  const bool exists = QFileInfo::exists(target);
  const bool folderWritable = IsWritableByUser(QFileInfo(target).absolutePath());
  bool saved = false;
  // A read-only file stays as it is: the user's choice stands.
  if (!exists || IsWritableByUser(target)) {
    if (folderWritable)
      saved = Replace(target, content);
    else if (exists)
      saved = WriteInPlace(targetName, content);  // as the profile functions would
  }
  if (!saved)
    throw std::runtime_error("Unable to write to " + path.toStdString());
}

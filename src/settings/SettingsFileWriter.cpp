#include "SettingsFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "FileWriter.h"

namespace {

// The file a symbolic link leads to, also when the link dangles; the path itself otherwise.
QString Target(const QString& path) {
  const QFileInfo info(path);
  if (!info.isSymLink())
    return path;
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool Write(const QString& path, FileWriter::Mode mode, const QByteArray& content) {
  FileWriter file(path, mode);
  return file.Write(content) && file.Commit(true);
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
  const bool exists = QFileInfo::exists(target);
  const bool folderWritable = IsWritableByUser(QFileInfo(target).absolutePath());
  bool saved = false;
  // A read-only file stays as it is: the user's choice stands.
  if (!exists || IsWritableByUser(target)) {
    if (folderWritable)
      saved = Write(target, FileWriter::Mode::Replace, content);
    else if (exists)
      saved = Write(target, FileWriter::Mode::RewriteInPlace, content);  // as the profile functions would
  }
  if (!saved)
    throw std::runtime_error("Unable to write to " + path.toStdString());
}

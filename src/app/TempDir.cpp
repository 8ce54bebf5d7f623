#include "TempDir.h"

#include <QDir>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

QString LocateTempDir() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  const QString dir = runtime.isEmpty()
                          ? QDir::tempPath() + QStringLiteral("/lorvex-%1").arg(getuid())
                          : QString::fromLocal8Bit(runtime) + QStringLiteral("/lorvex");
  const QByteArray path = QFile::encodeName(dir);
  if (mkdir(path.constData(), 0700) == 0)
    chmod(path.constData(), 0700);
  else if (errno != EEXIST)
    return {};

  struct stat status {};
  if (lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != getuid() || (status.st_mode & 07777) != 0700)
    return {};
  return dir + u'/';
}

PrivateTempDir::PrivateTempDir() : path_(LocateTempDir()) {
  if (!path_.isEmpty())
    return;
  QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/lorvex-XXXXXX"));
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("Cannot create a private temporary folder in " +
                             QDir::tempPath().toStdString());
  path_ = QFile::decodeName(pattern) + u'/';
  fresh_ = true;
}

PrivateTempDir::~PrivateTempDir() {
  if (fresh_)
    QDir(path_).removeRecursively();
}

#include "TempDir.h"

#include <QDir>
#include <cerrno>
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

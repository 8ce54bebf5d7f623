/*
 * Finds or makes this user's private temporary directory and, inside it, one folder per settings
 * file; when either is refused, PrivateTempDir falls back to a fresh mkdtemp folder under the
 * system temp path. Each directory is made with mode 0700 and then checked with lstat to be a real
 * directory owned by this user with exactly that mode.
 */
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "SettingsKey.h"

QString LocateTempDir() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  const QString dir = runtime.isEmpty()
                          ? QDir::tempPath() + QStringLiteral("/lorvex-%1").arg(getuid())
                          : QString::fromLocal8Bit(runtime) + QStringLiteral("/lorvex");
  const QByteArray path = QFile::encodeName(dir);
  // mkdir's mode is narrowed by the umask, so a newly made directory gets 0700 set explicitly; an
  // existing one is left as found and judged by the check below.
  if (mkdir(path.constData(), 0700) == 0)
    chmod(path.constData(), 0700);
  else if (errno != EEXIST)
    return {};

  // lstat, not stat: a symbolic link in the directory's place is not seen as a directory and is
  // refused.
  struct stat status {};
  if (lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != getuid() || (status.st_mode & 07777) != 0700)
    return {};
  return dir + u'/';
}

namespace {

// A folder of this user's only, made when missing; false when it cannot be had.
bool OwnFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
    return false;
  struct stat status {};
  return lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == getuid() && (status.st_mode & 07777) == 0700;
}

}  // namespace

PrivateTempDir::PrivateTempDir(const QString& settingsFile) {
  const QString privateDir = LocateTempDir();
  const QString own = privateDir + QStringLiteral("settings-") + SettingsKey(settingsFile);
  // The emptiness test comes first, so an empty privateDir never has OwnFolder make a folder
  // relative to the working directory.
  if (!privateDir.isEmpty() && OwnFolder(own)) {
    path_ = own + u'/';
    return;
  }
  // mkdtemp overwrites the trailing XXXXXX in place, so pattern holds the made folder's name
  // afterwards.
  QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/lorvex-XXXXXX"));
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("Cannot create a private temporary folder in " +
                             QDir::tempPath().toStdString());
  path_ = QFile::decodeName(pattern) + u'/';
  fresh_ = true;
}

PrivateTempDir::~PrivateTempDir() {
  // rmdir fails on a non-empty folder, so files left in the shared settings folder stay.
  if (fresh_)
    QDir(path_).removeRecursively();
  else
    QDir().rmdir(path_);  // only when the run left it empty
}

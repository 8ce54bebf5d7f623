/*
 * Picks a starting folder for each file dialog from a stored path. The disk is checked on every
 * call, and the home folder is used when nothing fits.
 */
#include "DialogStartFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DialogStartFolders {
namespace {

bool IsFolder(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

QString ForFolderField(const QString& field) {
  if (QDir::isAbsolutePath(field)) {
    // Walks up the parents: /a/b/c tries /a/b/c, then /a/b, then /a. The root itself is never
    // tried, so if every level is missing, home is returned.
    for (QString folder = QDir::cleanPath(field); folder != QDir::rootPath();
         folder = QFileInfo(folder).path()) {
      if (IsFolder(folder))
        return folder;
    }
  }
  return QDir::homePath();
}

QString ForSoundFile(const QString& soundFile) {
  const QString folder = QFileInfo(soundFile).path();
  // A relative sound name gives home, even when its folder would resolve.
  return QDir::isAbsolutePath(soundFile) && IsFolder(folder) ? folder : QDir::homePath();
}

QString ForGrab(const QString& lastGrabFolder) {
  if (IsFolder(lastGrabFolder))
    return lastGrabFolder;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return IsFolder(pictures) ? pictures : QDir::homePath();
}

}  // namespace DialogStartFolders

/*
 * Derives a 16-hex-digit key from the SHA-256 of the settings file's path, with its folder
 * resolved through links.
 */
#include "SettingsKey.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

QString SettingsKey(const QString& settingsFile) {
  const QFileInfo file(settingsFile);
  const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
  // A folder that does not exist has no canonical path, so the unresolved absolute path is hashed
  // instead.
  const QString path = folder.isEmpty() ? file.absoluteFilePath() : folder + u'/' + file.fileName();
  return QString::fromLatin1(
      QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex().left(16));
}

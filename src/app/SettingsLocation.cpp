#include "SettingsLocation.h"

#include <QDir>
#include <sys/stat.h>

#include "SettingsFileWriter.h"

QString SettingsFileFor(const QString& programFolder) {
  const QString name = QStringLiteral("lorvex.ini");
  if (IsWritableByUser(programFolder))
    return programFolder + u'/' + name;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty())
    config = QDir::homePath() + QStringLiteral("/.config");
  const QString folder = config + QStringLiteral("/lorvex");
  if (QDir().mkpath(folder))
    ::chmod(QFile::encodeName(folder).constData(), 0700);
  return folder + u'/' + name;
}

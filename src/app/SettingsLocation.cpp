#include "SettingsLocation.h"

#include <QDir>
#include <sys/stat.h>

#include "SettingsFileWriter.h"
#include "SettingsLog.h"

QString SettingsFileFor(const QString& programFolder) {
  const QString name = QStringLiteral("lorvex.ini");
  // The folder the program is installed to is the system's, even when root may write it.
  if (programFolder != QStringLiteral(LORVEX_INSTALLED_PROGRAM_FOLDER) && IsWritableByUser(programFolder))
    return programFolder + u'/' + name;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty())
    config = QDir::homePath() + QStringLiteral("/.config");
  const QString folder = config + QStringLiteral("/lorvex");
  // Without the folder the save at close fails and shows only the file's name: the cause is here.
  if (QDir().mkpath(folder))
    ::chmod(QFile::encodeName(folder).constData(), 0700);
  else
    qCWarning(SettingsLog).noquote() << "Cannot create the settings folder" << folder;
  return folder + u'/' + name;
}

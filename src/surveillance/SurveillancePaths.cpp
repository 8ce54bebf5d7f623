#include "SurveillancePaths.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>

QString SnapshotFileName(const QDateTime& time) {
  const QDate date = time.date();
  const QTime clock = time.time();
  return QString::asprintf("%02d%02d%04d-%02dh%02dm%02ds%dms.jpg", date.day(), date.month(),
                           date.year(), clock.hour(), clock.minute(), clock.second(), clock.msec());
}

QString IncludeTrailingBackslash(const QString& path) {
  return path.endsWith(u'/') ? path : path + u'/';
}

QString DefaultLocalFolder() {
  return IncludeTrailingBackslash(QDir::homePath());
}

QString BrowseForFolder(const QString& title, const QString& start, QWidget* owner) {
  return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}

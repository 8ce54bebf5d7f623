/*
 * Converts between snapshot file names and the local time they encode, appends a trailing "/" to
 * folder paths and builds a folder chooser. SnapshotMoment parses the layout SnapshotFileName
 * writes.
 */
#include "SurveillancePaths.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

QString SnapshotFileName(const QDateTime& time) {
  const QDate date = time.date();
  const QTime clock = time.time();
  // Milliseconds use plain %d, so 7 ms is written "7ms" and 123 ms "123ms", while every other
  // field is zero-padded.
  return QString::asprintf("%02d%02d%04d-%02dh%02dm%02ds%dms.jpg", date.day(), date.month(),
                           date.year(), clock.hour(), clock.minute(), clock.second(), clock.msec());
}

QDateTime SnapshotMoment(const QString& name) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(\d\d)(\d\d)(\d{4})-(\d\d)h(\d\d)m(\d\d)s(\d{1,3})ms\.jpg$)"));
  const QRegularExpressionMatch match = pattern.match(name);
  // Any name that does not fit the pattern gives an invalid QDateTime. So does a name that fits
  // but holds an impossible value such as month 13, because QDate rejects it.
  if (!match.hasMatch())
    return {};
  const auto field = [&](int i) { return match.captured(i).toInt(); };
  // The pattern accepts one to three millisecond digits, so both "7ms" and "007ms" read back as 7.
  return QDateTime(QDate(field(3), field(2), field(1)),
                   QTime(field(4), field(5), field(6), field(7)));
}

QString IncludeTrailingBackslash(const QString& path) {
  // Only "/" counts as a separator here: a path ending in a backslash still gets "/" appended.
  return path.endsWith(u'/') ? path : path + u'/';
}

QString DefaultLocalFolder() {
  return IncludeTrailingBackslash(QDir::homePath());
}

QFileDialog* FolderDialog(const QString& title, const QString& start, QWidget* owner) {
  auto* dialog = new QFileDialog(owner, title, start);
  // The dialog deletes itself when closed, so a caller must not use the pointer after that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  return dialog;
}

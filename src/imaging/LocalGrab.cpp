/*
 * Proposes a time-stamped file name for a local grab and, once a target is chosen, copies the
 * temporary snapshot there and then deletes the temporary file.
 */
#include "LocalGrab.h"

#include <QDateTime>
#include <QFile>

#include "FileWriter.h"

namespace {

// An existing file is replaced whole or not at all.
void CopyReplacing(const QString& source, const QString& target) {
  QFile input(source);
  if (!input.open(QIODevice::ReadOnly))
    return;
  const QByteArray content = input.readAll();
  // A read error stops here, before the writer opens, so the target is left untouched.
  if (input.error() != QFileDevice::NoError)
    return;
  FileWriter file(target, FileWriter::Mode::ReplaceForUser);
  if (file.Write(content))
    file.Commit(false);
}

}  // namespace

QString ProposedGrabName(const QDateTime& now) {
  return QStringLiteral("lorvex_") + now.toString(QStringLiteral("ddMMyyyy_HH'h'mm'm'ss's.jpg'"));
}

void KeepGrab(const QString& grabTempFile, const QString& target) {
  if (!target.isEmpty() && QFile::exists(grabTempFile))
    CopyReplacing(grabTempFile, target);
  QFile::remove(grabTempFile);
}

#include "LocalGrab.h"

#include <QDateTime>
#include <QFile>

#include "FileWriter.h"
#include "SnapshotRenderer.h"

namespace {

// An existing file is replaced whole or not at all.
void CopyReplacing(const QString& source, const QString& target) {
  QFile input(source);
  if (!input.open(QIODevice::ReadOnly))
    return;
  const QByteArray content = input.readAll();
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

void RunLocalGrab(SnapshotRenderer& renderer, const SnapshotSettings& settings, QString& captionText,
                  const QString& grabTempFile,
                  const std::function<QString(const QString& proposedName)>& askTarget) {
  const QString proposed = ProposedGrabName(QDateTime::currentDateTime());
  renderer.SaveAsJPEG(grabTempFile, settings, captionText);
  const QString target = askTarget(proposed);
  if (!target.isEmpty() && QFile::exists(grabTempFile))
    CopyReplacing(grabTempFile, target);
  QFile::remove(grabTempFile);
}

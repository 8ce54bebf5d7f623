#include "LocalGrab.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

#include "SnapshotRenderer.h"

namespace {

// Copies beside the target first, so an existing file is replaced whole or not at all.
void CopyReplacing(const QString& source, const QString& target) {
  const QString partial = target + QStringLiteral(".partial");
  QFile::remove(partial);
  if (!QFile::copy(source, partial))
    return;
  if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
    QFile::remove(partial);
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

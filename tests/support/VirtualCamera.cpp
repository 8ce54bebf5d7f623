#include "VirtualCamera.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

bool ShowSnow(bool snow) {
  // The camera's folder is the parent of its runtime folder.
  const QString runtime = qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR");
  const QString folder = QFileInfo(runtime).dir().path();
  QProcess script;
  script.start(QStringLiteral("bash"),
               {QStringLiteral(LORVEX_SOURCE_DIR "/scripts/virtual-camera.sh"),
                snow ? QStringLiteral("snow") : QStringLiteral("still"), folder});
  return !runtime.isEmpty() && script.waitForFinished(15000) &&
         script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

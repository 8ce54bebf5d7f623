#include "VirtualCamera.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

bool RunCameraScript(const QString& action) {
  // The camera's folder is the parent of its runtime folder.
  const QString runtime = qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR");
  const QString folder = QFileInfo(runtime).dir().path();
  QProcess script;
  script.start(QStringLiteral("bash"),
               {QStringLiteral(LORVEX_SOURCE_DIR "/scripts/virtual-camera.sh"), action, folder});
  return !runtime.isEmpty() && script.waitForFinished(15000) &&
         script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

}  // namespace

bool ShowSnow(bool snow) {
  return RunCameraScript(snow ? QStringLiteral("snow") : QStringLiteral("still"));
}

bool PlugCamera(bool plugged) {
  return RunCameraScript(plugged ? QStringLiteral("plug") : QStringLiteral("unplug"));
}

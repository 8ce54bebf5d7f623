/*
 * Runs the project's virtual-camera shell script with an action and the camera's folder and
 * reports whether it succeeded. Each public function only picks the action word and, for the
 * second camera, one extra argument.
 */
#include "VirtualCamera.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

bool RunCameraScript(const QString& action, const QStringList& more = {}) {
  // The camera's folder is the parent of its runtime folder.
  const QString runtime = qEnvironmentVariable("PIPEWIRE_RUNTIME_DIR");
  // For a runtime folder /x/run the camera's folder is /x.
  const QString folder = QFileInfo(runtime).dir().path();
  QProcess script;
  script.start(QStringLiteral("bash"),
               QStringList{QStringLiteral(LORVEX_SOURCE_DIR "/scripts/virtual-camera.sh"), action,
                           folder} + more);
  // The script still runs when the variable is unset, but the result is false then, whatever the
  // script did.
  return !runtime.isEmpty() && script.waitForFinished(60000) &&
         script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

}  // namespace

bool ShowSnow(bool snow) {
  return RunCameraScript(snow ? QStringLiteral("snow") : QStringLiteral("still"));
}

bool PlugCamera(bool plugged, Camera camera) {
  return RunCameraScript(plugged ? QStringLiteral("plug") : QStringLiteral("unplug"),
                         camera == Camera::Second ? QStringList{QStringLiteral("second")}
                                                  : QStringList{});
}

bool RunCameraDaemons(bool running) {
  return RunCameraScript(running ? QStringLiteral("start") : QStringLiteral("stop"));
}

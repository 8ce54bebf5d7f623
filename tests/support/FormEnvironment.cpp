/*
 * Points XDG_RUNTIME_DIR at a temporary folder for the object's lifetime and then puts back the
 * earlier value, so TempDir is built from that folder and a key of the settings path.
 */
#include "FormEnvironment.h"

#include <QDir>
#include <QFile>

#include "SettingsKey.h"
#include "TempDir.h"

FormEnvironment::FormEnvironment() : previousRuntime_(qgetenv("XDG_RUNTIME_DIR")) {
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
}

FormEnvironment::~FormEnvironment() {
  qputenv("XDG_RUNTIME_DIR", previousRuntime_);
}

QString FormEnvironment::TempDir() const {
  return runtime_.path() + QStringLiteral("/lorvex/settings-") + SettingsKey(SettingsFile()) + u'/';
}

QString FormEnvironment::SettingsFile() const {
  return settings_.path() + QStringLiteral("/lorvex.ini");
}

void FormEnvironment::CreateTempDir() const {
  LocateTempDir();
  // The folder is created, then limited to owner read, write and search.
  QDir().mkdir(TempDir());
  QFile::setPermissions(TempDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

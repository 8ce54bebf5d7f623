#pragma once

#include <QString>

// The program's private temporary directory, ending in "/": $XDG_RUNTIME_DIR/lorvex/, else
// <system temp>/lorvex-<uid>/, made with mode 0700. An existing one that is not a directory of
// this user with mode 0700 is refused, since fixed file names in a directory that others can
// write invite symlink attacks. Empty when refused or not made.
QString LocateTempDir();

// The folder a run keeps its temporary files in: "settings-<key>/" (mode 0700, SettingsKey) in the
// private temporary directory, so two copies with different settings files never share a file;
// or when that is refused a fresh folder of its own (mkdtemp, mode 0700) under the system's
// temporary folder, removed with everything in it when this ends. Never the working directory.
class PrivateTempDir {
public:
  // Raises an error when not even a fresh folder can be made.
  explicit PrivateTempDir(const QString& settingsFile);
  ~PrivateTempDir();
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;

  const QString& Path() const { return path_; }
  bool Fresh() const { return fresh_; }

private:
  QString path_;
  bool fresh_ = false;
};

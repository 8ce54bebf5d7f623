#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private runtime directory (so the program's TempDir lies inside it) and a folder for the
// settings file, both removed afterwards.
class FormEnvironment {
public:
  FormEnvironment();
  ~FormEnvironment();

  QString RuntimeDir() const { return runtime_.path(); }  // $XDG_RUNTIME_DIR meanwhile
  QString TempDir() const;       // the program's TempDir, with its trailing "/"
  QString SettingsFile() const;  // lorvex.ini in a folder of its own
  void CreateTempDir() const;

private:
  QTemporaryDir runtime_;
  QTemporaryDir settings_;
  QByteArray previousRuntime_;
};

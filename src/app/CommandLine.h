#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the program was started with: the settings file to use, or an answer that ends it before
// any window opens (its help, its version, a mistake in the options).
class CommandLine {
  Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
  // Writes the help and version to standard output, a mistake to standard error.
  explicit CommandLine(const QStringList& arguments);

  bool Ends() const { return ends_; }
  int ExitCode() const { return exitCode_; }
  // The settings file the user named, as an absolute path; empty for the usual one.
  const QString& SettingsFile() const { return settingsFile_; }

private:
  void Fail(const QString& message);

  bool ends_ = false;
  int exitCode_ = 0;
  QString settingsFile_;
};

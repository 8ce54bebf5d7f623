/*
 * Checks where the settings file goes. While the program's folder is writable the file sits beside
 * the program; otherwise it goes under XDG_CONFIG_HOME in a lorvex folder made with mode 0700. The
 * folder programs are installed to is never used. Each test points XDG_CONFIG_HOME at a temporary
 * folder and puts the old value back at its end.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "SettingsLocation.h"

TEST(SettingsLocation, BesideAWritableProgramElseInTheUsersConfigFolder) {
  QTemporaryDir program;
  EXPECT_EQ(SettingsFileFor(program.path()), program.path() + QStringLiteral("/lorvex.ini"));

  QTemporaryDir config;
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  ::chmod(QFile::encodeName(program.path()).constData(), 0555);  // installed: read-only
  // With the program folder made read-only, the user's config folder is used instead.
  EXPECT_EQ(SettingsFileFor(program.path()), config.path() + QStringLiteral("/lorvex/lorvex.ini"));
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(config.path() + QStringLiteral("/lorvex")).constData(), &status), 0);
  // Masking with 07777 keeps only the permission bits, so the folder's type bits do not enter the
  // comparison.
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  ::chmod(QFile::encodeName(program.path()).constData(), 0700);
  qputenv("XDG_CONFIG_HOME", previous);
}

// The folder programs are installed to is never the settings' place, though root may write it.
TEST(SettingsLocation, NeverInTheFolderProgramsAreInstalledTo) {
  QTemporaryDir config;
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  EXPECT_EQ(SettingsFileFor(QStringLiteral(LORVEX_INSTALLED_PROGRAM_FOLDER)),
            config.path() + QStringLiteral("/lorvex/lorvex.ini"));
  qputenv("XDG_CONFIG_HOME", previous);
}

/*
 * Checks that passwords written with WritePassword into the settings file and read back with
 * ReadPassword come back byte for byte, for awkward and random bytes up to MaxPasswordLength, and
 * that an empty password is carried as an empty value.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "IniFile.h"
#include "StoredPassword.h"

namespace {

// The inner block ends the writer before a fresh IniFile reads the saved file, so the value must
// pass through the disk.
QByteArray ThroughTheFile(const QString& path, const QByteArray& password) {
  {
    IniFile file(path);
    WritePassword(file, "EditFTPPasswd", password);
    file.UpdateFile();
  }
  return ReadPassword(IniFile(path), "EditFTPPasswd");
}

}  // namespace

TEST(StoredPassword, HardBytesSurviveOneSettingsLine) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/lorvex.ini");
  const QByteArray passwords[] = {
      QByteArray("a\0b", 3), QByteArray("\r\n"),       QByteArray("  spaces  "),
      QByteArray("\"quoted\""), QByteArray("'single'"), QByteArray("100%"),
      QByteArray("\xff\xfe\x80"), QByteArray(MaxPasswordLength, '\0'),
  };
  for (const QByteArray& password : passwords)
    EXPECT_EQ(ThroughTheFile(path, password), password) << password.toHex().toStdString();
}

TEST(StoredPassword, RandomPasswordsSurviveSaveAndLoad) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/lorvex.ini");
  QRandomGenerator random(7);
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to MaxPasswordLength inclusive, since bounded's upper limit is exclusive.
    QByteArray password(random.bounded(0, MaxPasswordLength + 1), '\0');
    for (char& c : password)
      c = static_cast<char>(random.bounded(256));
    ASSERT_EQ(ThroughTheFile(path, password), password) << password.toHex().toStdString();
  }
}

TEST(StoredPassword, EmptyPasswordIsAnEmptyValue) {
  EXPECT_EQ(CarryStoredForm(QByteArray()), QByteArray());
  EXPECT_EQ(UncarryStoredForm(QByteArray()), QByteArray());
}

/*
 * Checks that LocateTempDir and PrivateTempDir give the program a temporary directory with mode
 * 0700, refuse a place already taken by anything else, and fall back to the system temporary
 * directory. The fixture points XDG_RUNTIME_DIR at an empty QTemporaryDir in SetUp and puts the
 * saved value back in TearDown, so each test starts with nothing in the runtime directory.
 * PrivateTempDir is checked in two cases: with a usable private directory, it gives one folder per
 * settings file inside it; after a refusal, it gives a fresh folder instead, and that folder is
 * removed on destruction.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "TempDir.h"

namespace {

class TempDirTest : public testing::Test {
protected:
  void SetUp() override {
    previous_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", previous_); }

  // The path LocateTempDir must return, with its trailing slash.
  QString Expected() const { return runtime_.path() + QStringLiteral("/lorvex/"); }

  QTemporaryDir runtime_;
  QByteArray previous_;
};

}  // namespace

TEST_F(TempDirTest, MakesAPrivateDirectoryAndFindsItAgain) {
  EXPECT_EQ(LocateTempDir(), Expected());
  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(Expected()).constData(), &status), 0);
  // Masking with 07777 keeps the permission bits plus setuid, setgid and sticky, so the mode must
  // be exactly 0700.
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  // A second call must accept the directory the first one made.
  EXPECT_EQ(LocateTempDir(), Expected());
}

// Refused places, each as an attacker or a careless setup leaves them.
TEST_F(TempDirTest, ARefusedDirectoryGivesAFreshPrivateFolderRemovedAtTheEnd) {
  const QString place = runtime_.path() + QStringLiteral("/lorvex");
  QTemporaryDir elsewhere;
  // The link target is itself private, so the link case is refused for being a link and not for
  // the target's mode.
  chmod(QFile::encodeName(elsewhere.path()).constData(), 0700);
  // Three things found at the place: a directory open to others (0755), a symbolic link, and a
  // plain file.
  const std::function<void()> refusals[] = {
      [&] { QDir().mkdir(place), chmod(QFile::encodeName(place).constData(), 0755); },
      [&] { QFile::link(elsewhere.path(), place); },
      [&] { QFile file(place); file.open(QIODevice::WriteOnly); },
  };
  for (const auto& refuse : refusals) {
    // Clears whatever the previous case left there, whether a directory, a link or a file.
    QDir(place).removeRecursively();
    QFile::remove(place);
    refuse();
    // An empty result means the place was refused.
    EXPECT_EQ(LocateTempDir(), QString());
    QString fresh;
    {
      const PrivateTempDir dir(QStringLiteral("/home/ann/lorvex.ini"));
      fresh = dir.Path();
      EXPECT_TRUE(dir.Fresh());
      EXPECT_TRUE(fresh.startsWith(QDir::tempPath() + QStringLiteral("/lorvex-")));
      EXPECT_TRUE(fresh.endsWith(u'/'));
      struct stat status {};
      // lstat reports a link as a link, so the folder itself must be a real directory.
      ASSERT_EQ(lstat(QFile::encodeName(fresh).constData(), &status), 0);
      EXPECT_TRUE(S_ISDIR(status.st_mode));
      EXPECT_EQ(status.st_mode & 07777, 0700u);
      // A file left inside must not stop the folder from being removed.
      QFile inside(fresh + QStringLiteral("Capture.bmp"));
      ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));
  }
  // Nothing was created through the link in the directory it points to.
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// Two copies with different settings files never share a temporary file: each settings file has
// a folder of its own in the private directory (named as its single-instance lock), and the same
// file reached through a link to its folder has the same one. A folder left empty goes at the end.
TEST_F(TempDirTest, EachSettingsFileHasAFolderOfItsOwn) {
  QTemporaryDir settings;
  ASSERT_TRUE(QDir(settings.path()).mkdir(QStringLiteral("second")));
  // A link inside the settings folder back to that same folder, so the first settings file has a
  // second path.
  ASSERT_TRUE(QFile::link(settings.path(), settings.path() + QStringLiteral("/link")));
  const QString first = settings.path() + QStringLiteral("/lorvex.ini");
  QString firstPath;
  {
    const PrivateTempDir one(first);
    const PrivateTempDir other(settings.path() + QStringLiteral("/second/lorvex.ini"));
    const PrivateTempDir same(settings.path() + QStringLiteral("/link/lorvex.ini"));
    firstPath = one.Path();
    EXPECT_TRUE(one.Path().startsWith(Expected() + QStringLiteral("settings-"))) << one.Path().toStdString();
    // Not fresh, because the private directory was accepted.
    EXPECT_FALSE(one.Fresh());
    EXPECT_NE(one.Path(), other.Path());
    EXPECT_EQ(one.Path(), same.Path());
    struct stat status {};
    ASSERT_EQ(lstat(QFile::encodeName(one.Path()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    // Only the second file's folder keeps a file; the first one's, shared with the linked path, is
    // left empty.
    QFile kept(other.Path() + QStringLiteral("Capture.bmp"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  }
  EXPECT_FALSE(QFileInfo::exists(firstPath));
  // Exactly one folder remains: the one holding the kept file.
  EXPECT_EQ(QDir(Expected()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(TempDirTest, FallsBackToTheSystemTemporaryDirectory) {
  qunsetenv("XDG_RUNTIME_DIR");
  const QString dir = LocateTempDir();
  // The fallback name carries the numeric user id.
  EXPECT_EQ(dir, QDir::tempPath() + QStringLiteral("/lorvex-%1/").arg(getuid()));
}

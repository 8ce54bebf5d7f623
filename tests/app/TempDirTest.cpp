#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

  QString Expected() const { return runtime_.path() + QStringLiteral("/lorvex/"); }

  QTemporaryDir runtime_;
  QByteArray previous_;
};

}  // namespace

TEST_F(TempDirTest, MakesAPrivateDirectoryAndFindsItAgain) {
  EXPECT_EQ(LocateTempDir(), Expected());
  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(Expected()).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  EXPECT_EQ(LocateTempDir(), Expected());
}

TEST_F(TempDirTest, RefusesADirectoryOthersCanReach) {
  ASSERT_TRUE(QDir(runtime_.path()).mkdir(QStringLiteral("lorvex")));
  chmod(QFile::encodeName(runtime_.path() + QStringLiteral("/lorvex")).constData(), 0755);
  EXPECT_EQ(LocateTempDir(), QString());
}

TEST_F(TempDirTest, RefusesASymbolicLink) {
  QTemporaryDir elsewhere;
  chmod(QFile::encodeName(elsewhere.path()).constData(), 0700);
  ASSERT_TRUE(QFile::link(elsewhere.path(), runtime_.path() + QStringLiteral("/lorvex")));
  EXPECT_EQ(LocateTempDir(), QString());
}

TEST_F(TempDirTest, FallsBackToTheSystemTemporaryDirectory) {
  qunsetenv("XDG_RUNTIME_DIR");
  const QString dir = LocateTempDir();
  EXPECT_EQ(dir, QDir::tempPath() + QStringLiteral("/lorvex-%1/").arg(getuid()));
}

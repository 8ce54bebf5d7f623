/*
 * Checks that FileWriter turns several Write calls and a Commit into exactly one finished file,
 * with the permission bits and inode each mode promises. It also checks that a failed or
 * never-committed replacement keeps the old file whole, that PrivateInPlace refuses a symbolic
 * link, and that RewriteInPlace never creates a file. The helpers read, create, lstat and list the
 * temporary directory. FileSizeLimit makes writes fail for real with EFBIG.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <span>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileWriter.h"

namespace {

using Mode = FileWriter::Mode;

// Gives a marker rather than empty bytes when opening fails, so a missing file never matches an
// expected empty content.
QByteArray Content(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Put(const QString& path, const QByteArray& content, mode_t mode) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(content), content.size());
  file.close();
  // chmod after writing sets the exact mode whatever the umask is.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

struct stat Status(const QString& path) {
  struct stat status {};
  // lstat reports a symbolic link as itself; the link test relies on this.
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
  return status;
}

QStringList Entries(const QTemporaryDir& dir) {
  // Hidden and system entries are listed too, so any leftover file shows up.
  return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                    QDir::NoDotAndDotDot);
}

FileWriter::Bytes BytesOf(const char* text) {
  // The span excludes the terminating zero, so "" gives an empty piece.
  return std::as_bytes(std::span(text, std::strlen(text)));
}

// While this lives, no file may grow beyond the given size: a write past it fails with EFBIG,
// a real failure of the system, as a full disk gives it.
class FileSizeLimit {
public:
  // SIGXFSZ is ignored first; otherwise passing the limit kills the process instead of failing the
  // write with EFBIG.
  explicit FileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Only the soft limit is lowered, so the destructor can raise it back to the saved value.
    limit.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, signal_);
  }

private:
  void (*signal_)(int);
  rlimit previous_{};
};

struct WriteCase {
  const char* name;
  Mode mode;
  bool existing;       // a longer file of mode 0644 is there before
  mode_t resultMode;
  bool sameFile;       // the old file written where it is, not replaced by a new one
};

}  // namespace

TEST(FileWriter, EachModeLeavesExactlyThePiecesWithItsFileMode) {
  const WriteCase cases[] = {
      {"replace over a file", Mode::Replace, true, 0600, false},
      {"replace, new file", Mode::Replace, false, 0600, false},
      {"rewrite in place", Mode::RewriteInPlace, true, 0644, true},
      {"private over a file", Mode::PrivateInPlace, true, 0644, true},
      {"private, new file", Mode::PrivateInPlace, false, 0600, false},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    ino_t before = 0;
    if (c.existing) {
      // The old file is far longer than the 19 new bytes, so matching content proves no old tail
      // remains.
      Put(path, QByteArray(100000, 'o'), 0644);
      before = Status(path).st_ino;
    }
    FileWriter file(path, c.mode);
    ASSERT_TRUE(file.Write({BytesOf("header,"), BytesOf(""), BytesOf("pixels")}));
    ASSERT_TRUE(file.Write(QByteArray("; more")));
    ASSERT_TRUE(file.Commit(true));
    EXPECT_EQ(Content(path), "header,pixels; more");
    const struct stat after = Status(path);
    // Masking with 07777 keeps only the permission bits and drops the file type.
    EXPECT_EQ(after.st_mode & 07777, c.resultMode);
    if (c.existing) {
      // An unchanged inode means the old file was written where it is; a new inode means it was
      // replaced.
      EXPECT_EQ(after.st_ino == before, c.sameFile);
    }
    // Only the target remains, so no temporary file was left behind.
    EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("file")});
  }
}

TEST(FileWriter, FilesTheUserAskedForFollowTheUmaskAndTheProgramsOwnStayPrivate) {
  struct ModeCase {
    mode_t umask;
    Mode mode;
    mode_t resultMode;
  };
  // ReplaceForUser applies the umask to 0666, for example 0666 & ~002 = 0664; Replace stays 0600
  // even with umask 000.
  const ModeCase cases[] = {
      {022, Mode::ReplaceForUser, 0644}, {077, Mode::ReplaceForUser, 0600},
      {002, Mode::ReplaceForUser, 0664}, {022, Mode::Replace, 0600},
      {000, Mode::Replace, 0600},        {000, Mode::PrivateInPlace, 0600},
  };
  // The old umask is saved here and restored after the loop.
  const mode_t previous = ::umask(022);
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask << ", mode "
                                    << static_cast<int>(c.mode));
    ::umask(c.umask);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    FileWriter file(path, c.mode);
    ASSERT_TRUE(file.Write(QByteArray("jpeg")));
    ASSERT_TRUE(file.Commit(false));
    EXPECT_EQ(Status(path).st_mode & 07777, c.resultMode);
  }
  ::umask(previous);
}

TEST(FileWriter, AFailedOrAbandonedReplacementLeavesTheOldFileWholeAndNothingElse) {
  const std::pair<const char*, std::function<void(FileWriter&)>> cases[] = {
      {"write fails", [](FileWriter& file) {
         // The limit lives only inside this lambda, so only this write fails; Commit must then
         // fail as well.
         const FileSizeLimit limit(4);
         EXPECT_FALSE(file.Write(QByteArray("a new version, longer than the limit")));
         EXPECT_EQ(file.Error(), EFBIG);
         EXPECT_FALSE(file.Commit(true));
       }},
      {"never committed", [](FileWriter& file) { EXPECT_TRUE(file.Write(QByteArray("new"))); }},
  };
  for (const auto& [name, use] : cases) {
    SCOPED_TRACE(name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvex.ini"));
    Put(path, "[Settings]\nold=1\n", 0600);
    {
      FileWriter file(path, Mode::Replace);
      // The writer is destroyed at the closing brace, before the checks, so whatever its
      // destructor leaves is what gets checked.
      use(file);
    }
    EXPECT_EQ(Content(path), "[Settings]\nold=1\n");
    EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("lorvex.ini")});
  }
}

TEST(FileWriter, ThePrivateFileRefusesASymbolicLink) {
  QTemporaryDir dir;
  const QString victim = dir.filePath(QStringLiteral("victim"));
  const QString link = dir.filePath(QStringLiteral("Capture.bmp"));
  Put(victim, "the user's file", 0644);
  ASSERT_TRUE(QFile::link(victim, link));

  FileWriter file(link, Mode::PrivateInPlace);
  // Write already fails here, Commit reports the failure too, and the error is ELOOP.
  EXPECT_FALSE(file.Write(QByteArray("frame")));
  EXPECT_FALSE(file.Commit(false));
  EXPECT_EQ(file.Error(), ELOOP);
  EXPECT_EQ(Content(victim), "the user's file");
  // The link itself is still there and was not replaced by a regular file.
  EXPECT_TRUE(S_ISLNK(Status(link).st_mode));
}

TEST(FileWriter, RewritingInPlaceCreatesNoFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("lorvex.ini"));
  FileWriter file(path, Mode::RewriteInPlace);
  // No file exists at the path, so both calls fail with ENOENT and the directory stays empty.
  EXPECT_FALSE(file.Write(QByteArray("[Settings]\n")));
  EXPECT_FALSE(file.Commit(true));
  EXPECT_EQ(file.Error(), ENOENT);
  EXPECT_TRUE(Entries(dir).isEmpty());
}

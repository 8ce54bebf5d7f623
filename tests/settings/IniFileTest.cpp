/*
 * Exercises IniFile against a file in a fresh temporary folder for each test. It covers how values
 * are looked up and cleaned on reading, how numbers and booleans fall back to their defaults, and
 * how a save rewrites keys in place and appends new ones. It also covers how a save treats
 * missing, read-only, linked and locked-folder paths. Writes reach the disk only through
 * UpdateFile, and failures come back as exceptions whose text names the path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "IniFile.h"

namespace {

class IniFileTest : public testing::Test {
protected:
  QString Path() const { return dir_.path() + QStringLiteral("/lorvex.ini"); }

  // Writes the bytes untouched, so a test chooses line endings, spacing and quoting exactly.
  void WriteRaw(const QByteArray& content) const {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  QByteArray ReadRaw() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
};

}  // namespace

TEST_F(IniFileTest, ReaderRules) {
  WriteRaw("[Other]\r\nEditATxt=wrong section\r\n"
           "[form]\r\n"
           "  EditATxt  =   spaced text  \r\n"
           "Quoted=\"  kept inside  \"\r\n"
           "Single='x'\r\n"
           "Unmatched=\"half\r\n"
           "Empty=\r\n"
           "Long=" + QByteArray(3000, 'a') + "\r\n"
           "Duplicate=first\r\nDuplicate=second\r\n"
           "LfOnly=yes\n");
  const IniFile file(Path());
  struct Case {
    const char* key;
    QByteArray expected;
  };
  // Keys match without case, and the first duplicate wins. Spaces around key and value are
  // trimmed, and a matched pair of quotes is removed with its inner spaces kept. A lone quote
  // stays, and a 3000-character value is cut to 2047.
  const Case cases[] = {
      {"EditATxt", "spaced text"},         {"editatxt", "spaced text"},
      {"Quoted", "  kept inside  "},       {"Single", "x"},
      {"Unmatched", "\"half"},             {"Empty", ""},
      {"Long", QByteArray(2047, 'a')},     {"Duplicate", "first"},
      {"LfOnly", "yes"},                   {"Missing", "default"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(file.ReadString("FORM", c.key, "default"), c.expected) << c.key;
  EXPECT_EQ(file.ReadString("Absent", "EditATxt", "default"), "default");
}

TEST_F(IniFileTest, IntegersAndBooleansFallBackToTheDefault) {
  // Hex comes as 0x or $, a space before the minus sign is allowed, and text that is no number
  // gives the default. For booleans, 2 reads as true, 0 as false, and an empty value keeps the
  // default.
  WriteRaw("[FORM]\r\nA=0x10\r\nB=$10\r\nC=ten\r\nD= -7\r\nE=2\r\nF=0\r\nG=\r\n");
  const IniFile file(Path());
  EXPECT_EQ(file.ReadInteger("FORM", "A", 5), 16);
  EXPECT_EQ(file.ReadInteger("FORM", "B", 5), 16);
  EXPECT_EQ(file.ReadInteger("FORM", "C", 5), 5);
  EXPECT_EQ(file.ReadInteger("FORM", "D", 5), -7);
  EXPECT_EQ(file.ReadInteger("FORM", "Missing", 5), 5);
  EXPECT_TRUE(file.ReadBool("FORM", "E", false));
  EXPECT_FALSE(file.ReadBool("FORM", "F", true));
  EXPECT_TRUE(file.ReadBool("FORM", "G", true));
  EXPECT_FALSE(file.ReadBool("FORM", "Missing", false));
}

TEST_F(IniFileTest, WritingReplacesInPlaceAndAppendsNewKeysToTheSection) {
  WriteRaw("; comment\r\n[FORM]\r\nFirst=1\r\nsecond=2\r\nThird=3\r\n\r\n[Other]\r\nKey=v\r\n");
  IniFile file(Path());
  // Matches the existing lower-case second, so its line is replaced where it stands, with the
  // key's new spelling.
  file.WriteString("FORM", "Second", "two");
  // A new key goes after the last key of its section, before the blank line that precedes [Other].
  file.WriteInteger("FORM", "Fourth", -4);
  file.UpdateFile();
  EXPECT_EQ(ReadRaw(), "; comment\r\n[FORM]\r\nFirst=1\r\nSecond=two\r\nThird=3\r\nFourth=-4\r\n"
                       "\r\n[Other]\r\nKey=v\r\n");
}

TEST_F(IniFileTest, AMissingFileIsCreatedPrivateWithItsSection) {
  IniFile file(Path());
  file.WriteBool("FORM", "Visible", true);
  // The CR and LF are each written as a space, so the value cannot start a line of its own:
  // a\r\nInjected=1 becomes a  Injected=1.
  file.WriteString("FORM", "Line", "a\r\nInjected=1");
  file.UpdateFile();
  EXPECT_EQ(ReadRaw(), "[FORM]\r\nVisible=1\r\nLine=a  Injected=1\r\n");
  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(Path()).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("lorvex.ini")});
}

TEST_F(IniFileTest, AnUnwritableFileRaisesWithItsPathAndKeepsTheOldOne) {
  // The parent folder does not exist, so the save must fail.
  const QString path = dir_.path() + QStringLiteral("/missing/lorvex.ini");
  IniFile file(path);
  file.WriteString("FORM", "Key", "value");
  try {
    file.UpdateFile();
    FAIL() << "no error";
  } catch (const std::exception& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Unable to write to ") + path);
  }
}

namespace {

ino_t Inode(const QString& path) {
  struct stat status {};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Saves one changed key and gives the error, if any.
QString SaveChangedKey(const QString& path) {
  IniFile file(path);
  file.WriteString("FORM", "Key", "new");
  try {
    file.UpdateFile();
    return {};
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  }
}

}  // namespace

// The file's own rules hold for the save: read-only stays, a link is followed, and a folder that
// takes no new file still gets the file written in place.
TEST_F(IniFileTest, SavesKeepTheFilesOwnRules) {
  const QByteArray old = "[FORM]\r\nKey=old\r\n";
  const QByteArray saved = "[FORM]\r\nKey=new\r\n";

  WriteRaw(old);
  ::chmod(QFile::encodeName(Path()).constData(), 0444);
  EXPECT_EQ(SaveChangedKey(Path()), QStringLiteral("Unable to write to ") + Path());
  EXPECT_EQ(ReadRaw(), old);
  ::chmod(QFile::encodeName(Path()).constData(), 0600);

  const QString folder = dir_.path() + QStringLiteral("/locked");
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString inLocked = folder + QStringLiteral("/lorvex.ini");
  {
    QFile file(inLocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
  }
  // The inode before the save shows whether the file was rewritten or replaced by a new one.
  const ino_t before = Inode(inLocked);
  ::chmod(QFile::encodeName(folder).constData(), 0555);
  EXPECT_EQ(SaveChangedKey(inLocked), QString());
  EXPECT_EQ(Inode(inLocked), before);  // the same file, rewritten
  QFile locked(inLocked);
  ASSERT_TRUE(locked.open(QIODevice::ReadOnly));
  EXPECT_EQ(locked.readAll(), saved);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lorvex.ini")});
  // Without write permission on the folder, a file that is not there yet cannot be made, so this
  // save fails.
  EXPECT_EQ(SaveChangedKey(folder + QStringLiteral("/new.ini")),
            QStringLiteral("Unable to write to ") + folder + QStringLiteral("/new.ini"));
  ::chmod(QFile::encodeName(folder).constData(), 0700);

  WriteRaw(old);
  const QString link = dir_.path() + QStringLiteral("/link.ini");
  ASSERT_TRUE(QFile::link(Path(), link));
  EXPECT_EQ(SaveChangedKey(link), QString());
  // Saving through the link leaves it a link and writes the new content into its target.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadRaw(), saved);
}

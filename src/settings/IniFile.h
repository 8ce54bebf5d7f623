#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// A settings file with the private-profile rules: CR LF lines, sections in brackets, "key=value"
// lines; names compare without case; a written key replaces its line in place and a new key is
// appended at the end of its section. Writes are applied in memory and reach the disk only
// through UpdateFile, which replaces the file as a whole, so it is never left half written.
class IniFile {
public:
  static constexpr qsizetype MaxValueLength = 2047;

  explicit IniFile(QString path);

  const QString& Path() const { return path_; }

  // The value with white space around it dropped, one pair of matching quotes stripped and cut
  // to MaxValueLength characters; the default when the key is absent.
  QByteArray ReadString(const QByteArray& section, const QByteArray& key,
                        const QByteArray& fallback) const;
  std::int32_t ReadInteger(const QByteArray& section, const QByteArray& key,
                           std::int32_t fallback) const;
  bool ReadBool(const QByteArray& section, const QByteArray& key, bool fallback) const;

  // Line breaks and zero bytes cannot stand in one line; they are written as blanks.
  void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
  void WriteInteger(const QByteArray& section, const QByteArray& key, std::int32_t value);
  void WriteBool(const QByteArray& section, const QByteArray& key, bool value);

  // Writes the file beside itself and renames it into place, mode 0600. Raises "Unable to write
  // to <path>" on failure.
  void UpdateFile() const;

private:
  struct Span {
    qsizetype header = -1;  // line of the section header, -1 when absent
    qsizetype end = 0;      // one past the section's last line
  };
  Span FindSection(const QByteArray& section) const;
  qsizetype FindKey(const Span& span, const QByteArray& key) const;

  QString path_;
  QList<QByteArray> lines_;
};

/*
 * Holds the settings file as a list of lines with their line endings removed, and answers every
 * request by scanning that list. FindSection finds a section's header line and the line after the
 * section; FindKey searches that range for a "key=" line; the reads and writes are built on these
 * two. Reads return the caller's default when the section or key is missing. Writes change only
 * the list, and UpdateFile joins the lines with CR LF and passes the result to WriteSettingsFile.
 */
#include "IniFile.h"

#include <QFile>
#include <stdexcept>

#include "ProfileInteger.h"
#include "SettingsFileWriter.h"

namespace {

bool IsSectionHeader(const QByteArray& line) {
  const QByteArray trimmed = line.trimmed();
  // After trimming, a line is a header when it starts with "[" and holds a "]" anywhere; any text
  // after the "]" is ignored.
  return trimmed.startsWith('[') && trimmed.contains(']');
}

QByteArray SectionName(const QByteArray& line) {
  const QByteArray trimmed = line.trimmed();
  // Takes the text between "[" and the first "]": for "[ FORM ] x", indexOf gives 7, mid(1, 6)
  // gives " FORM ", and trimming leaves "FORM".
  return trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed();
}

bool SameName(const QByteArray& a, const QByteArray& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray OneLine(QByteArray value) {
  value.replace('\r', ' ').replace('\n', ' ').replace('\0', ' ');
  return value;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {
  QFile file(path_);
  // A file that cannot be opened, or is empty, leaves lines_ empty: every read then returns its
  // default, and the first write starts the content afresh.
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QByteArray content = file.readAll();
  if (content.isEmpty())
    return;
  lines_ = content.split('\n');
  // A final line break leaves an empty last piece; dropping it keeps UpdateFile from adding one
  // more blank line on each save.
  if (lines_.back().isEmpty())
    lines_.removeLast();
  for (QByteArray& line : lines_) {
    // Files with CR LF endings leave a CR at the end of each piece; removing it here lets names
    // compare and lines be rewritten without it.
    if (line.endsWith('\r'))
      line.chop(1);
  }
}

IniFile::Span IniFile::FindSection(const QByteArray& section) const {
  Span span;
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    if (!IsSectionHeader(lines_[i]))
      continue;
    // The first header after the matching one ends the section, so a later section of the same
    // name is never searched.
    if (span.header >= 0) {
      span.end = i;
      return span;
    }
    if (SameName(SectionName(lines_[i]), section))
      span.header = i;
  }
  // The matching section runs to the end of the file here; if nothing matched, header stays -1.
  span.end = lines_.size();
  return span;
}

qsizetype IniFile::FindKey(const Span& span, const QByteArray& key) const {
  if (span.header < 0)
    return -1;
  for (qsizetype i = span.header + 1; i < span.end; ++i) {
    const qsizetype equals = lines_[i].indexOf('=');
    // Only the text before the first "=" is the key, so "a = b=c" has key "a". Lines without "="
    // are skipped, and the first of several matching lines wins.
    if (equals >= 0 && SameName(lines_[i].left(equals).trimmed(), key))
      return i;
  }
  return -1;
}

QByteArray IniFile::ReadString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& fallback) const {
  const qsizetype line = FindKey(FindSection(section), key);
  if (line < 0)
    return fallback;
  QByteArray value = lines_[line].mid(lines_[line].indexOf('=') + 1).trimmed();
  // Trimming happens before the quotes are removed, so a quoted value keeps the blanks inside its
  // quotes. A value like "x' keeps its mismatched quotes.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  // The cut is made after the quotes are removed, so a longer stored value comes back shortened.
  return value.left(MaxValueLength);
}

std::int32_t IniFile::ReadInteger(const QByteArray& section, const QByteArray& key,
                                  std::int32_t fallback) const {
  // An absent key reads as an empty text, which ParseProfileInteger rejects, so an absent key and
  // an unreadable value both give the fallback.
  return ParseProfileInteger(ReadString(section, key, QByteArray())).value_or(fallback);
}

bool IniFile::ReadBool(const QByteArray& section, const QByteArray& key, bool fallback) const {
  // Any nonzero integer reads as true.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& value) {
  const QByteArray line = key + '=' + OneLine(value);
  Span span = FindSection(section);
  if (span.header < 0) {
    // A missing section is added at the end of the file. Its span covers only the header, so the
    // new key goes directly below it.
    lines_.append('[' + section + ']');
    span = Span{lines_.size() - 1, lines_.size()};
  }
  const qsizetype existing = FindKey(span, key);
  if (existing >= 0) {
    lines_[existing] = line;
    return;
  }
  qsizetype last = span.end - 1;
  // Steps back over blank lines at the end of the section, so a new key follows the section's last
  // entry and stays before the blank line that separates it from the next section.
  while (last > span.header && lines_[last].trimmed().isEmpty())
    --last;
  lines_.insert(last + 1, line);
}

void IniFile::WriteInteger(const QByteArray& section, const QByteArray& key, std::int32_t value) {
  WriteString(section, key, QByteArray::number(value));
}

void IniFile::WriteBool(const QByteArray& section, const QByteArray& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::UpdateFile() const {
  QByteArray content;
  for (const QByteArray& line : lines_)
    content += line + "\r\n";
  WriteSettingsFile(path_, content);
}

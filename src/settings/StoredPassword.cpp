/*
 * Makes a scrambled password fit one settings line. CarryStoredForm puts it in quotes and
 * percent-escapes the bytes a line cannot hold, and UncarryStoredForm reverses that. WritePassword
 * and ReadPassword chain these with the scramble, under the one settings section.
 */
#include "StoredPassword.h"

#include "HexDigit.h"
#include "IniFile.h"
#include "Scramble.h"
#include "SettingsSection.h"

namespace {

bool NeedsEscape(char c) {
  return c == '\0' || c == '\r' || c == '\n' || c == '%';
}

// CarryStoredForm writes its escapes with upper-case digits.
int EscapeDigit(char c) {
  return HexDigitValue(c, HexLetters::UpperCase);
}

}  // namespace

QByteArray CarryStoredForm(const QByteArray& stored) {
  // An empty password is stored with no quotes at all, and it reads back as empty.
  if (stored.isEmpty())
    return stored;
  QByteArray carried = "\"";
  for (const char c : stored) {
    if (NeedsEscape(c))
      carried += '%' + QByteArray(1, c).toHex().toUpper();
    else
      carried += c;
  }
  return carried + '"';
}

QByteArray UncarryStoredForm(const QByteArray& carried) {
  QByteArray stored;
  for (qsizetype i = 0; i < carried.size(); ++i) {
    // Only "%" followed by two upper-case hex digits is an escape; any other "%" is kept as it
    // stands.
    if (carried[i] == '%' && i + 2 < carried.size() && EscapeDigit(carried[i + 1]) >= 0 &&
        EscapeDigit(carried[i + 2]) >= 0) {
      stored += static_cast<char>(EscapeDigit(carried[i + 1]) * 16 + EscapeDigit(carried[i + 2]));
      i += 2;
    } else {
      stored += carried[i];
    }
  }
  return stored;
}

void WritePassword(IniFile& file, const QByteArray& key, const QByteArray& password) {
  file.WriteString(SettingsSection, key, CarryStoredForm(ScrambleText(password)));
}

QByteArray ReadPassword(const IniFile& file, const QByteArray& key) {
  // ReadString has already removed the quotes, and an absent key gives an empty text, which
  // unscrambles to an empty password.
  return UnscrambleText(UncarryStoredForm(file.ReadString(SettingsSection, key, QByteArray())));
}

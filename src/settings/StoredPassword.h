#pragma once

#include <QByteArray>

class IniFile;

// The scrambled form of a password may hold any byte, while one settings line cannot carry a
// zero byte or a line break and loses white space and quotes at its ends. The stored form is
// therefore written in quotes, with the zero byte, CR, LF and "%" as "%" and two hexadecimal
// digits. Passwords of up to MaxPasswordLength bytes always fit the reader's 2047 characters;
// PasswordValidator admits every password whose stored form fits.
constexpr int MaxPasswordLength = 340;

QByteArray CarryStoredForm(const QByteArray& stored);
QByteArray UncarryStoredForm(const QByteArray& carried);

void WritePassword(IniFile& file, const QByteArray& key, const QByteArray& password);
QByteArray ReadPassword(const IniFile& file, const QByteArray& key);

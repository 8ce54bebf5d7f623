/*
 * Checks a password by building its complete stored form, scrambled and then carried, and
 * comparing that length with the reader's line limit.
 */
#include "PasswordValidator.h"

#include "IniFile.h"
#include "Scramble.h"
#include "StoredPassword.h"

bool PasswordFitsOneLine(const QString& password) {
  return CarryStoredForm(ScrambleText(password.toUtf8())).size() <= IniFile::MaxValueLength;
}

QValidator::State PasswordValidator::validate(QString& input, int&) const {
  return PasswordFitsOneLine(input) ? Acceptable : Invalid;
}

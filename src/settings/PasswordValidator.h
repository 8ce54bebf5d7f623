#pragma once

#include <QValidator>

// Takes a password only while its stored form fits one settings line, so every password the
// field holds comes back unchanged after a restart. The limit is counted in the bytes of the
// stored form: a character may take several bytes, and a byte up to six stored characters.
class PasswordValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

bool PasswordFitsOneLine(const QString& password);

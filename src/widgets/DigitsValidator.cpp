/*
 * Accepts digits and whole occurrences of the locale's group separator; empty input is acceptable.
 */
#include "DigitsValidator.h"

#include <QLocale>

QValidator::State DigitsValidator::validate(QString& input, int&) const {
  const QString separator = QLocale().groupSeparator();
  for (qsizetype i = 0; i < input.size(); ++i) {
    if (input[i] >= u'0' && input[i] <= u'9')
      continue;
    if (!separator.isEmpty() && QStringView(input).mid(i).startsWith(separator)) {
      // Jumps over a separator of several characters; the loop's step then passes its last
      // character.
      i += separator.size() - 1;
      continue;
    }
    return Invalid;
  }
  return Acceptable;
}

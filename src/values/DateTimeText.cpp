/*
 * Formats a moment as the locale's short date and long time, with the time-zone letters removed
 * from the time format.
 */
#include "DateTimeText.h"

#include <QDateTime>
#include <QLocale>

namespace {

// The long time format without its time zone fields ("t" outside quotes).
QString WithoutTimeZone(const QString& format) {
  QString result;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == u'\'')
      quoted = !quoted;
    // A t inside quotes is literal text and stays, while a bare one is dropped, so "HH:mm:ss t"
    // becomes "HH:mm:ss" after trimming.
    if (quoted || c != u't')
      result += c;
  }
  return result.trimmed();
}

}  // namespace

QString DateTimeText(const QDateTime& moment, const QLocale& locale) {
  const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
  if (moment.time() == QTime(0, 0))
    return date;
  return date + u' ' +
         locale.toString(moment.time(), WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

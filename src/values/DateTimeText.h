#pragma once

#include <QString>

class QDateTime;
class QLocale;

// A date and time as the user's locale writes them: the short date, a blank and the long time
// without the time zone; at exactly midnight the date alone.
QString DateTimeText(const QDateTime& moment, const QLocale& locale);

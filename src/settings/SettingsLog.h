#pragma once

#include <QLoggingCategory>

// The settings file's log.
// Warnings reach standard error, and so the desktop's journal; the rest is turned on with
// QT_LOGGING_RULES="lorvex.settings=true". No line ever holds a password or a mail's content.
Q_DECLARE_LOGGING_CATEGORY(SettingsLog)

#pragma once

#include <QLoggingCategory>

// The program's own start and end: the single instance and the signals that close it.
// Warnings reach standard error; the rest is turned on with QT_LOGGING_RULES="lorvex.app=true".
Q_DECLARE_LOGGING_CATEGORY(AppLog)

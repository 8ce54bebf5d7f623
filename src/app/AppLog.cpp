/*
 * Defines the lorvex.app logging category, which shows warnings and above by default.
 */
#include "AppLog.h"

Q_LOGGING_CATEGORY(AppLog, "lorvex.app", QtWarningMsg)

/*
 * Defines the settings log category; only warnings and above show unless logging rules turn on
 * more.
 */
#include "SettingsLog.h"

Q_LOGGING_CATEGORY(SettingsLog, "lorvex.settings", QtWarningMsg)

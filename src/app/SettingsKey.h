#pragma once

#include <QString>

// A short name for a settings file, the same for every path that reaches it (a link to its
// folder included): what keeps the single-instance lock and the temporary files of one settings
// file apart from another's.
QString SettingsKey(const QString& settingsFile);

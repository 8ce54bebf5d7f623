#pragma once

// The one section of the settings file that holds every key of both windows.
inline constexpr char SettingsSection[] = "FORM";

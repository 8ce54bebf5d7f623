#pragma once

#include <QString>

// Where the settings file lives: lorvex.ini beside the program when the user can write the
// program's folder (a build tree, a copy carried around) and it is not the folder programs are
// installed to; for an installed program
// $XDG_CONFIG_HOME/lorvex/lorvex.ini (by default ~/.config/lorvex/), its folder made with mode
// 0700.
QString SettingsFileFor(const QString& programFolder);

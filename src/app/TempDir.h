#pragma once

#include <QString>

// The program's private temporary directory, ending in "/": $XDG_RUNTIME_DIR/lorvex/, else
// <system temp>/lorvex-<uid>/, made with mode 0700. An existing one that is not a directory of
// this user with mode 0700 is refused, since fixed file names in a directory that others can
// write invite symlink attacks. Empty when none can be had.
QString LocateTempDir();

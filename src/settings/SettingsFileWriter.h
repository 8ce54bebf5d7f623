#pragma once

#include <QByteArray>
#include <QString>

// Saves the settings file by its own rules: through a symbolic link into the link's target; a
// file without write permission is refused; in a folder that cannot take a new file, an existing
// file is rewritten in place; otherwise a complete new version replaces it. Raises
// "Unable to write to <path>" on any failure.
void WriteSettingsFile(const QString& path, const QByteArray& content);

// Writable for this user and not marked read-only: a file or folder without any write bit is
// left alone even by a user, such as root, whom the system would let write it.
bool IsWritableByUser(const QString& path);

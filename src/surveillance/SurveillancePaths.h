#pragma once

#include <QString>

class QDateTime;
class QWidget;

// The name of a motion snapshot from the local time: ddmmyyyy-hhHmmMssSzms.jpg with the letters
// h, m and s literal and the milliseconds without leading zeros, e.g. 05032004-14h07m09s45ms.jpg.
QString SnapshotFileName(const QDateTime& time);

// The path with a "/" appended unless it already ends in one; "/" for an empty path.
QString IncludeTrailingBackslash(const QString& path);

// The local folder when none is chosen: the home folder with a trailing "/".
QString DefaultLocalFolder();

// Asks for a folder, starting in start; empty when the user cancels.
QString BrowseForFolder(const QString& title, const QString& start, QWidget* owner);

#pragma once

#include <QDateTime>
#include <QString>

class QFileDialog;
class QWidget;

// The name of a motion snapshot from the local time: ddmmyyyy-hhHmmMssSzms.jpg with the letters
// h, m and s literal and the milliseconds without leading zeros, e.g. 05032004-14h07m09s45ms.jpg.
QString SnapshotFileName(const QDateTime& time);
// The local time a snapshot's name was made from; invalid for any other name.
QDateTime SnapshotMoment(const QString& name);

// The path with a "/" appended unless it already ends in one; "/" for an empty path.
QString IncludeTrailingBackslash(const QString& path);

// The local folder when none is chosen: the home folder with a trailing "/".
QString DefaultLocalFolder();

// A dialog that asks for a folder, starting in start; not shown yet, and deleted once closed.
QFileDialog* FolderDialog(const QString& title, const QString& start, QWidget* owner);

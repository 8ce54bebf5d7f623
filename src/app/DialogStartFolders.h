#pragma once

#include <QString>

// Where the file dialogs open, so that none starts in "/" where the user cannot write. Each falls
// back on the home folder.
namespace DialogStartFolders {

// The folder picker: the folder in its field, or the nearest folder above it that exists.
QString ForFolderField(const QString& field);

// The sound picker: the folder of the chosen sound file, when it exists.
QString ForSoundFile(const QString& soundFile);

// The grab's save dialog: where the last grab was saved, else the Pictures folder.
QString ForGrab(const QString& lastGrabFolder);

}  // namespace DialogStartFolders

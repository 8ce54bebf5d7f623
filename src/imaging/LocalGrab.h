#pragma once

#include <QString>
#include <functional>

class QDateTime;
class SnapshotRenderer;
struct SnapshotSettings;

// "lorvex_" DDMMYYYY "_" HH "h" MM "m" SS "s.jpg", for the save dialog to propose.
QString ProposedGrabName(const QDateTime& now);

// The local grab: renders a snapshot into the temporary file, asks where to keep it (an empty
// answer keeps nothing), copies it there replacing what is there, and deletes the temporary file.
// A copy that fails, for example because no frame could be had, is not reported.
void RunLocalGrab(SnapshotRenderer& renderer, const SnapshotSettings& settings, QString& captionText,
                  const QString& grabTempFile,
                  const std::function<QString(const QString& proposedName)>& askTarget);

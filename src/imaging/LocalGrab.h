#pragma once

#include <QString>

class QDateTime;

// "lorvex_" DDMMYYYY "_" HH "h" MM "m" SS "s.jpg", for the save dialog to propose.
QString ProposedGrabName(const QDateTime& now);

// The local grab's end, once the user has answered the save dialog: the snapshot rendered into the
// temporary file before the dialog opened is copied where they said, replacing what is there (an
// empty target keeps nothing), and the temporary file is deleted. A copy that fails, for example
// because no frame could be had, is not reported.
void KeepGrab(const QString& grabTempFile, const QString& target);

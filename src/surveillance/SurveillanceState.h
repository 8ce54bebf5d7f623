#pragma once

#include <QList>
#include <QRectF>

#include "MailQueue.h"
#include "Motion.h"

// The part of the main window's state that the surveillance monitor and the mail keep.
struct SurveillanceState {
  // The whole-picture detector's reduced frame of the last successful tick or arming; without
  // pixels until the first.
  ReducedFrame ReferenceFrame;
  MailQueue PendingMailFiles;
  // Where motion does not count, in fractions of the picture (SurvIgnoreAreas).
  QList<QRectF> IgnoredAreas;
};

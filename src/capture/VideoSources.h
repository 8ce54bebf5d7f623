#pragma once

#include <QList>

#include "CaptureDriver.h"

// The cameras that GStreamer's device monitor lists as "Video/Source", at most 10.
QList<CaptureDriver> ProbeVideoSources();

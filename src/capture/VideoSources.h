#pragma once

#include <QList>

#include "CaptureDriver.h"

// The cameras that the process's device monitor lists now, at most 10.
QList<CaptureDriver> ProbeVideoSources();

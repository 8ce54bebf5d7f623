/*
 * Defines the surveillance log category, showing warnings and above by default.
 */
#include "SurveillanceLog.h"

Q_LOGGING_CATEGORY(SurveillanceLog, "lorvex.surveillance", QtWarningMsg)

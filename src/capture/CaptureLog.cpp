/*
 * Defines the capture logging category, shown from warnings upward by default.
 */
#include "CaptureLog.h"

Q_LOGGING_CATEGORY(CaptureLog, "lorvex.capture", QtWarningMsg)

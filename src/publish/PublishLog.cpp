/*
 * Defines the publishing log category; by default only warnings and above are written.
 */
#include "PublishLog.h"

Q_LOGGING_CATEGORY(PublishLog, "lorvex.publish", QtWarningMsg)

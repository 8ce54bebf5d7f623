#include "ChatLog.h"

// Messages below warning level are off for this category unless the logging rules turn them on.
Q_LOGGING_CATEGORY(ChatLog, "lorvex.chat", QtWarningMsg)

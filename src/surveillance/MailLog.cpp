/*
 * Defines the mail log category; only warnings and above show unless logging rules turn on more.
 */
#include "MailLog.h"

Q_LOGGING_CATEGORY(MailLog, "lorvex.mail", QtWarningMsg)

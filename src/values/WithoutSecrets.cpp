/*
 * Replaces every occurrence of each non-empty secret with three asterisks, working through the
 * list in order.
 */
#include "WithoutSecrets.h"

QString WithoutSecrets(QString text, const QStringList& secrets) {
  for (const QString& secret : secrets)
    if (!secret.isEmpty())
      text.replace(secret, QStringLiteral("***"));
  return text;
}

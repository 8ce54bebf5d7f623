/*
 * Splits a trusted entry at its last space: the server before it, the fingerprint after it.
 */
#include "PublishAccount.h"

QString TrustedFor(const QString& entry, const QString& server) {
  const qsizetype space = entry.lastIndexOf(u' ');
  if (space < 0 || entry.left(space) != server)
    return {};
  return entry.mid(space + 1);
}

/*
 * Decides whether the computer is online. Qt's network information backend is asked first. Only
 * when it cannot answer does the code fall back to the kernel's interface list together with
 * /proc/net/route. The backend is loaded at most once per process. HasDefaultRoute parses only the
 * text it is given.
 */
#include "Connectivity.h"

#include <QFile>
#include <QNetworkInformation>
#include <QRegularExpression>
#include <ifaddrs.h>
#include <net/if.h>

namespace {

bool HasUpInterfaceBeyondLoopback() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0)
    return false;
  bool found = false;
  // The loop stops at the first interface that is both up and running and is not loopback.
  for (const ifaddrs* item = interfaces; item && !found; item = item->ifa_next)
    found = (item->ifa_flags & IFF_UP) && (item->ifa_flags & IFF_RUNNING) &&
            !(item->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(interfaces);
  return found;
}

QNetworkInformation* LoadedBackend() {
  // As a function-local static, the load is attempted once. A failed load is not tried again, so
  // every later call falls back.
  static const bool loaded = QNetworkInformation::loadDefaultBackend();
  return loaded ? QNetworkInformation::instance() : nullptr;
}

}  // namespace

bool HasDefaultRoute(const QString& routeTable) {
  const QStringList lines = routeTable.split(u'\n', Qt::SkipEmptyParts);
  // Each row has columns in the order interface, destination, gateway, flags, all in hex. A row
  // whose destination is 00000000 and whose flags are 0003 counts as an up default route. The same
  // row with flags 0002 does not.
  for (qsizetype i = 1; i < lines.size(); ++i) {  // the first line names the columns
    const QStringList fields = lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (fields.size() < 4 || fields[1] != QStringLiteral("00000000"))
      continue;
    bool ok = false;
    const uint flags = fields[3].toUInt(&ok, 16);
    if (ok && (flags & 0x1))  // RTF_UP
      return true;
  }
  return false;
}

bool SystemConnectivity::IsInternetConnected() {
  // Reachability Unknown falls through to the fallback. Any known value other than Online counts
  // as not connected.
  if (const QNetworkInformation* information = LoadedBackend();
      information && information->supports(QNetworkInformation::Feature::Reachability) &&
      information->reachability() != QNetworkInformation::Reachability::Unknown)
    return information->reachability() == QNetworkInformation::Reachability::Online;
  QFile routes(QStringLiteral("/proc/net/route"));
  // A route file that cannot be read counts as offline.
  if (!routes.open(QIODevice::ReadOnly))
    return false;
  return HasUpInterfaceBeyondLoopback() && HasDefaultRoute(QString::fromLatin1(routes.readAll()));
}

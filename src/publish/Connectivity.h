#pragma once

#include <QString>

// Whether the computer has a connection beyond itself.
class Connectivity {
public:
  virtual ~Connectivity() = default;
  virtual bool IsInternetConnected() = 0;
};

// The system's view: the network information backend where one loads, else a non-loopback
// interface that is up together with a default route.
class SystemConnectivity : public Connectivity {
public:
  bool IsInternetConnected() override;
};

// True when the routing table (the text of /proc/net/route) has an up default route.
bool HasDefaultRoute(const QString& routeTable);

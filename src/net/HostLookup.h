#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "SocketAddress.h"

class AbortSignal;

// A host name's addresses, IPv6 and IPv4, in the resolver's order. getaddrinfo cannot be
// interrupted, so it runs on a thread of its own that owns everything it uses; a caller that
// gives up (time limit, abort) leaves it behind to finish alone and never waits for it.
class HostLookup {
public:
  // Raises a NetError when the name does not resolve, at the deadline, or at once on abort.
  static std::vector<SocketAddress> Resolve(const std::string& host, int port,
                                      std::chrono::steady_clock::time_point deadline,
                                      AbortSignal& abort);
};

#pragma once

#include <stdexcept>

// A network operation that failed: refused, timed out, aborted or closed by the peer.
class NetError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

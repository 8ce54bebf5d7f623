#pragma once

#include "NetError.h"

// A wait that reached its deadline. On a control connection it means the peer's next words may
// still come, out of step with what is asked next.
class NetTimeout : public NetError {
public:
  using NetError::NetError;
};

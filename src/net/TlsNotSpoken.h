#pragma once

#include "NetError.h"

// The peer answered the TLS handshake with something that is no TLS at all, for example a
// protocol's greeting in clear.
class TlsNotSpoken : public NetError {
public:
  using NetError::NetError;
};

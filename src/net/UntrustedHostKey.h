#pragma once

#include <string>

#include "NetError.h"

// An SSH server's host key that the user has not trusted for this host and port, or one other
// than the key trusted before. It carries what a user needs to decide whether to trust it.
class UntrustedHostKey : public NetError {
public:
  // server: "host:port"; fingerprint: "SHA256:..." as OpenSSH shows it; previousFingerprint: the
  // one trusted before, empty when none.
  UntrustedHostKey(const std::string& server, const std::string& keyType,
                   const std::string& fingerprint, const std::string& previousFingerprint)
      : NetError("host key not trusted (" + server + ": " + keyType + " " + fingerprint + ")"),
        server_(server),
        keyType_(keyType),
        fingerprint_(fingerprint),
        previousFingerprint_(previousFingerprint) {}

  const std::string& Server() const { return server_; }
  const std::string& KeyType() const { return keyType_; }
  const std::string& Fingerprint() const { return fingerprint_; }
  // A different key than the one trusted before.
  bool Changed() const { return !previousFingerprint_.empty(); }

private:
  std::string server_;
  std::string keyType_;
  std::string fingerprint_;
  std::string previousFingerprint_;
};

#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class PublishingTarget;

// The part of the main window's state that going online and the upload cycle keep. Touched on
// the user-interface thread only.
struct PublishState {
  QString TempDir;
  QString UploadFile;
  QString OnlineSinceText;
  std::int32_t UploadCount = 0;
  std::uint32_t UploadedBytes = 0;  // wraps modulo 2^32
  std::int32_t OnlineCount = 0;
  std::int32_t NoConnectionRetries = 0;
  // The FTP server certificate the user trusted: "<host> <SHA-256 fingerprint>", empty when none.
  QString TrustedCertificate;
  // The SSH host key the user trusted: "<host>:<port> SHA256:...", empty when none.
  QString TrustedHostKey;
  // Where the pictures go while online; a running store holds it too.
  std::shared_ptr<PublishingTarget> Target;
};

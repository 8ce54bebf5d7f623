#pragma once

#include <string>

#include "NetError.h"

typedef struct x509_st X509;

// A server certificate that the system's trust store does not vouch for (self-signed, as on many
// NAS boxes, or for another name), or one other than the certificate the user trusted for this
// host. It carries what a user needs to decide whether to trust it.
class UntrustedCertificate : public NetError {
public:
  // verifyResult: the verify step's verdict (an X509_V_ERR_ code); previousFingerprint: the one
  // the user trusted for this host before, empty when none.
  UntrustedCertificate(const std::string& host, X509* certificate, long verifyResult,
                       const std::string& previousFingerprint);

  // Why the question is asked, in one plain sentence for someone who does not know TLS.
  const std::string& Why() const { return why_; }
  // How to tell the right certificate from an impostor's, in one plain sentence.
  static const char* const HowToCheck;

  // The SHA-256 digest of the certificate, in hex pairs separated by colons.
  static std::string Fingerprint(X509* certificate);

  const std::string& Host() const { return host_; }
  const std::string& Subject() const { return subject_; }
  // UTC, "2024-12-11 17:05:09".
  const std::string& ValidFrom() const { return validFrom_; }
  const std::string& ValidUntil() const { return validUntil_; }
  const std::string& Sha256() const { return fingerprint_; }
  const std::string& PreviousFingerprint() const { return previousFingerprint_; }
  // A different certificate than the one trusted before.
  bool Changed() const { return !previousFingerprint_.empty(); }

private:
  std::string host_;
  std::string subject_;
  std::string validFrom_;
  std::string validUntil_;
  std::string fingerprint_;
  std::string previousFingerprint_;
  std::string why_;
};

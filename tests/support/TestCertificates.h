#pragma once

#include <QString>

// A certificate authority of the tests' own, made once per test process with the openssl tool,
// and OpenSSL pointed at it (SSL_CERT_FILE) before any TLS is spoken. The server certificate
// names 127.0.0.1 and localhost; the rogue ones are self-signed and trusted by nobody.
struct TestCertificates {
  QString serverCertificate;
  QString serverKey;
  QString rogueCertificate;
  QString rogueKey;
  // A second self-signed one, for a server whose certificate changed.
  QString otherRogueCertificate;
  QString otherRogueKey;
  // Signed by the tests' authority, for camera.invalid only.
  QString otherNameCertificate;
  QString otherNameKey;
};

const TestCertificates& Certificates();

// The SHA-256 fingerprint as the openssl tool shows it, "AB:CD:...".
QString OpenSslFingerprint(const QString& certificate);

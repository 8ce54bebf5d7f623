#pragma once

#include <gst/gst.h>
#include <memory>
#include <string>

// Not gio.h itself: its "signals" fields clash with Qt's keyword of that name.
typedef struct _GTlsCertificate GTlsCertificate;
class UntrustedCertificate;

// Decides on a network camera's TLS certificate, on the thread of the handshake. One that the
// system's trust store vouches for the camera's host connects (the store as OpenSSL sees it, as
// for the program's other connections), and so does exactly the certificate the user trusted for
// the camera's host and port. Any other is refused, and the refusal is posted on the source's
// bus: the run tells from it why the stream failed and what to ask the user. Nothing here waits
// for the user.
class CertificateCheck {
public:
  // host: the camera's host name or address, as its URL gives it; trustedFingerprint: the
  // SHA-256 fingerprint the user trusted for its host and port, empty when none.
  CertificateCheck(std::string host, std::string trustedFingerprint);

  // The peer's certificate, with the chain it sent: true when it is to be trusted; a refusal is
  // posted from the source.
  bool Accept(GTlsCertificate* peer, GstElement* source) const;
  // Puts the check on an rtspsrc: its "accept-certificate" signal comes after GLib's own check
  // refused a certificate.
  static void Guard(GstElement* rtspsrc, std::unique_ptr<CertificateCheck> check);
  // The certificate a refusal message carries; null for every other message.
  static std::unique_ptr<UntrustedCertificate> Refused(GstMessage* message);

private:
  std::string host_;
  std::string trustedFingerprint_;
};

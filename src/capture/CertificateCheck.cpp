/*
 * Judges a network camera's TLS certificate and reports a refusal over the GStreamer bus. Accept
 * reads the peer into OpenSSL's form and verifies it, with the issuers GLib links to it, against
 * the system's default trust paths for the camera's host or address. If that fails, it accepts
 * only a leaf whose fingerprint equals the one the user trusted. On refusal, Accept posts an
 * element message from the source, and Refused reads it back on the bus side into an
 * UntrustedCertificate. Guard ties Accept to an rtspsrc signal and hands the check's lifetime to
 * that connection.
 */
#include "CertificateCheck.h"

#include <arpa/inet.h>
#include <gio/gio.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "UntrustedCertificate.h"

namespace {

// Accept posts under this name and Refused matches it, so both must keep using the same one.
constexpr char RefusalName[] = "certificate-refused";

// The certificate in OpenSSL's form; null when it cannot be read.
X509* ToX509(GTlsCertificate* certificate) {
  GByteArray* der = nullptr;
  // The property gives a byte array of its own, so it is released after parsing; d2i_X509 moves
  // the pointer it is handed, which is why a separate pointer goes in.
  g_object_get(certificate, "certificate", &der, nullptr);
  if (!der)
    return nullptr;
  const unsigned char* bytes = der->data;
  X509* made = d2i_X509(nullptr, &bytes, static_cast<long>(der->len));
  g_byte_array_unref(der);
  return made;
}

bool IsAddress(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

// The verify step's verdict (X509_V_OK or an X509_V_ERR_ code) on the leaf and the certificates
// the peer sent with it, for the host.
long SystemVerdict(X509* leaf, GTlsCertificate* peer, const std::string& host) {
  X509_STORE* store = X509_STORE_new();
  STACK_OF(X509)* sent = sk_X509_new_null();
  X509_STORE_CTX* context = X509_STORE_CTX_new();
  // Stays unspecified when the store, stack or context cannot be made, the default paths fail, or
  // init fails; Accept then relies on the fingerprint alone.
  long verdict = X509_V_ERR_UNSPECIFIED;
  if (store && sent && context && X509_STORE_set_default_paths(store) == 1) {
    for (GTlsCertificate* issuer = g_tls_certificate_get_issuer(peer); issuer;
         issuer = g_tls_certificate_get_issuer(issuer)) {
      // The stack owns each pushed certificate; an issuer that cannot be read is skipped, and one
      // that cannot be pushed is freed here.
      if (X509* certificate = ToX509(issuer); certificate && !sk_X509_push(sent, certificate))
        X509_free(certificate);
    }
    if (X509_STORE_CTX_init(context, store, leaf, sent) == 1) {
      X509_STORE_CTX_set_purpose(context, X509_PURPOSE_SSL_SERVER);
      X509_VERIFY_PARAM* parameters = X509_STORE_CTX_get0_param(context);
      if (IsAddress(host))
        X509_VERIFY_PARAM_set1_ip_asc(parameters, host.c_str());
      else
        X509_VERIFY_PARAM_set1_host(parameters, host.c_str(), host.size());
      // A failure yields the context's own error code, which travels in the refusal so the user
      // can be told why.
      verdict = X509_verify_cert(context) == 1 ? X509_V_OK : X509_STORE_CTX_get_error(context);
    }
  }
  // Runs on every path; pop_free also frees every issuer pushed above.
  X509_STORE_CTX_free(context);
  sk_X509_pop_free(sent, X509_free);
  X509_STORE_free(store);
  return verdict;
}

}  // namespace

CertificateCheck::CertificateCheck(std::string host, std::string trustedFingerprint)
    : host_(std::move(host)), trustedFingerprint_(std::move(trustedFingerprint)) {}

bool CertificateCheck::Accept(GTlsCertificate* peer, GstElement* source) const {
  X509* leaf = ToX509(peer);
  if (!leaf)
    return false;
  const long verdict = SystemVerdict(leaf, peer, host_);
  // The fingerprint is compared only when the user trusted one, so an empty trusted string never
  // matches.
  const bool accepted = verdict == X509_V_OK || (!trustedFingerprint_.empty() &&
                                                 UntrustedCertificate::Fingerprint(leaf) == trustedFingerprint_);
  X509_free(leaf);
  // With no source element, nothing is posted and the refusal is only the return value.
  if (!accepted && source) {
    GstStructure* refusal = gst_structure_new(
        RefusalName, "certificate", G_TYPE_TLS_CERTIFICATE, peer, "verdict", G_TYPE_LONG, verdict,
        "host", G_TYPE_STRING, host_.c_str(), "trusted", G_TYPE_STRING, trustedFingerprint_.c_str(),
        nullptr);
    // Posted from the source, so it reaches the pipeline's bus, where the sync handler sees it on
    // the handshake's thread.
    gst_element_post_message(source, gst_message_new_element(GST_OBJECT(source), refusal));
  }
  return accepted;
}

void CertificateCheck::Guard(GstElement* rtspsrc, std::unique_ptr<CertificateCheck> check) {
  // The check is released into the connection, and the destroy notify deletes it when the handler
  // goes, so it lives exactly as long as the signal hookup.
  g_signal_connect_data(
      rtspsrc, "accept-certificate",
      G_CALLBACK(+[](GstElement* source, GTlsConnection*, GTlsCertificate* peer,
                     GTlsCertificateFlags, gpointer self) -> gboolean {
        // Returning false makes the source refuse the connection.
        return static_cast<const CertificateCheck*>(self)->Accept(peer, source);
      }),
      check.release(),
      [](gpointer self, GClosure*) { delete static_cast<CertificateCheck*>(self); },
      GConnectFlags{});
}

std::unique_ptr<UntrustedCertificate> CertificateCheck::Refused(GstMessage* message) {
  if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ELEMENT || !gst_message_has_name(message, RefusalName))
    return nullptr;
  const GstStructure* refusal = gst_message_get_structure(message);
  GTlsCertificate* peer = nullptr;
  // Kept unspecified when the message carries no verdict.
  glong verdict = X509_V_ERR_UNSPECIFIED;
  const gchar* host = gst_structure_get_string(refusal, "host");
  const gchar* trusted = gst_structure_get_string(refusal, "trusted");
  // The certificate comes back with a reference of its own, dropped below; host and trusted are
  // borrowed from the structure.
  gst_structure_get(refusal, "certificate", G_TYPE_TLS_CERTIFICATE, &peer, "verdict", G_TYPE_LONG,
                    &verdict, nullptr);
  X509* leaf = peer ? ToX509(peer) : nullptr;
  std::unique_ptr<UntrustedCertificate> refused;
  // A refusal message that lacks any of the three still yields null.
  if (leaf && host && trusted)
    refused = std::make_unique<UntrustedCertificate>(host, leaf, verdict, trusted);
  X509_free(leaf);
  if (peer)
    g_object_unref(peer);
  return refused;
}

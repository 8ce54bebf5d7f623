/*
 * Builds the exception raised for a refused server certificate. It records the certificate's
 * subject, validity period and SHA-256 fingerprint, the fingerprint trusted before if there was
 * one, a short message and a plain explanation chosen from the verification result. VerifyPeer in
 * Socket.cpp compares Fingerprint's text with the stored one, so that format must not change, or
 * fingerprints the user already trusted would no longer match.
 */
#include "UntrustedCertificate.h"

#include <cstdio>
#include <ctime>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace {

std::string SubjectText(X509* certificate) {
  BIO* text = BIO_new(BIO_s_mem());
  if (!text)
    return {};
  // Removing ASN1_STRFLGS_ESC_MSB from the one-line format prints bytes above 127, as in UTF-8
  // names, instead of escaping them.
  X509_NAME_print_ex(text, X509_get_subject_name(certificate), 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
  char* bytes = nullptr;
  // The memory BIO's data has no terminating NUL and belongs to the BIO, so it is copied by length
  // before BIO_free.
  const long size = BIO_get_mem_data(text, &bytes);
  std::string subject(bytes, static_cast<std::size_t>(size > 0 ? size : 0));
  BIO_free(text);
  return subject;
}

std::string TimeText(const ASN1_TIME* time) {
  std::tm parts{};
  // "?" when the field is missing or cannot be converted.
  if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
    return "?";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// Why a certificate is refused, in the words of the status line's tooltip.
std::string Message(const std::string& host, const std::string& reason) {
  return "certificate not trusted (" + host + ": " + reason + ")";
}

std::string Reason(long verifyResult, const std::string& previousFingerprint) {
  // Once a fingerprint was trusted, every refusal is reported as a mismatch, because VerifyPeer
  // then records its own rejection in place of the system's reason.
  return previousFingerprint.empty() ? X509_verify_cert_error_string(verifyResult)
                                     : "not the certificate trusted for this host";
}

std::string WhyAsked(long verifyResult, const std::string& host, const std::string& previousFingerprint) {
  // A previously trusted fingerprint comes before the verify code, so a changed certificate is
  // always explained as such.
  if (!previousFingerprint.empty())
    return "The certificate of " + host + " has changed since you trusted it.";
  switch (verifyResult) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return "The certificate is self-signed: the server vouches for itself, as a NAS box or a "
             "home server often does.";
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
      return "The certificate is signed by an authority this computer does not know.";
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return "The certificate was made for another name than " + host + ".";
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return "The certificate has expired.";
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return "The certificate is not valid yet.";
    default:
      return std::string("This computer cannot vouch for the certificate (") +
             X509_verify_cert_error_string(verifyResult) + ").";
  }
}

}  // namespace

const char* const UntrustedCertificate::HowToCheck =
    "Trust it only if its SHA-256 fingerprint below is the one the server's owner gives you or "
    "the server's admin page shows.";

UntrustedCertificate::UntrustedCertificate(const std::string& host, X509* certificate,
                                           long verifyResult,
                                           const std::string& previousFingerprint)
    : NetError(Message(host, Reason(verifyResult, previousFingerprint))),
      host_(host),
      subject_(SubjectText(certificate)),
      validFrom_(TimeText(X509_get0_notBefore(certificate))),
      validUntil_(TimeText(X509_get0_notAfter(certificate))),
      fingerprint_(Fingerprint(certificate)),
      previousFingerprint_(previousFingerprint),
      why_(WhyAsked(verifyResult, host, previousFingerprint)) {}

std::string UntrustedCertificate::Fingerprint(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // The digest covers the certificate's encoded form. On failure the text is empty, and it then
  // never equals a trusted fingerprint.
  if (X509_digest(certificate, EVP_sha256(), digest, &size) != 1)
    return {};
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    char pair[4];
    // Upper-case hex bytes joined by colons: SHA-256's 32 bytes give 95 characters. Each piece
    // needs four chars for ":XX" and its NUL.
    std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", digest[i]);
    text += pair;
  }
  return text;
}

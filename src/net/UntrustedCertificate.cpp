#include "UntrustedCertificate.h"

#include <cstdio>
#include <ctime>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

std::string SubjectText(X509* certificate) {
  BIO* text = BIO_new(BIO_s_mem());
  if (!text)
    return {};
  X509_NAME_print_ex(text, X509_get_subject_name(certificate), 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
  char* bytes = nullptr;
  const long size = BIO_get_mem_data(text, &bytes);
  std::string subject(bytes, static_cast<std::size_t>(size > 0 ? size : 0));
  BIO_free(text);
  return subject;
}

std::string TimeText(const ASN1_TIME* time) {
  std::tm parts{};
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

}  // namespace

UntrustedCertificate::UntrustedCertificate(const std::string& host, X509* certificate,
                                           const std::string& reason,
                                           const std::string& previousFingerprint)
    : NetError(Message(host, reason)),
      host_(host),
      subject_(SubjectText(certificate)),
      validFrom_(TimeText(X509_get0_notBefore(certificate))),
      validUntil_(TimeText(X509_get0_notAfter(certificate))),
      fingerprint_(Fingerprint(certificate)),
      previousFingerprint_(previousFingerprint) {}

std::string UntrustedCertificate::Fingerprint(X509* certificate) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (X509_digest(certificate, EVP_sha256(), digest, &size) != 1)
    return {};
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", digest[i]);
    text += pair;
  }
  return text;
}

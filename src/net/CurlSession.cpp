#include "CurlSession.h"

#include <algorithm>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "BrokenPipe.h"
#include "NetError.h"
#include "UntrustedCertificate.h"

namespace {

// libcurl's process-wide set-up, once, before the first handle; its TLS writes, like OpenSSL's
// elsewhere, must not end the process with SIGPIPE.
void InitialiseLibrary() {
  static const bool done = (IgnoreBrokenPipes(), curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK);
  if (!done)
    throw NetError("Cannot initialise libcurl");
}

}  // namespace

// What one request needs beside the handle: the reply's body, its size limit and what the
// certificate check saw.
struct CurlSession::Transfer {
  std::string host;
  std::string trustedFingerprint;
  std::string body;
  bool tooLong = false;
  X509* leaf = nullptr;  // the server's certificate, kept when it was refused
  long refusal = X509_V_OK;  // the verify step's verdict, when it refused

  ~Transfer() { X509_free(leaf); }

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto* transfer = static_cast<Transfer*>(self);
    if (transfer->body.size() + size * count > MaxReplySize) {
      transfer->tooLong = true;
      return 0;
    }
    transfer->body.append(data, size * count);
    return size * count;
  }

  // Keeps the server's certificate; with a trusted fingerprint, that certificate and no other.
  static int Verify(int systemVerdict, X509_STORE_CTX* store) {
    const auto* ssl = static_cast<SSL*>(
        X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* transfer = static_cast<Transfer*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
    if (!transfer)
      return systemVerdict;
    const int depth = X509_STORE_CTX_get_error_depth(store);
    if (depth == 0 && !transfer->leaf) {
      transfer->leaf = X509_STORE_CTX_get_current_cert(store);
      X509_up_ref(transfer->leaf);
    }
    if (transfer->trustedFingerprint.empty()) {
      if (!systemVerdict && transfer->refusal == X509_V_OK)
        transfer->refusal = X509_STORE_CTX_get_error(store);
      return systemVerdict;
    }
    if (depth > 0 ||
        UntrustedCertificate::Fingerprint(X509_STORE_CTX_get_current_cert(store)) ==
            transfer->trustedFingerprint) {
      X509_STORE_CTX_set_error(store, X509_V_OK);
      return 1;
    }
    transfer->refusal = X509_V_ERR_CERT_REJECTED;
    return 0;
  }

  static CURLcode PrepareTls(CURL*, void* context, void* self) {
    auto* tls = static_cast<SSL_CTX*>(context);
    SSL_CTX_set_app_data(tls, self);
    SSL_CTX_set_verify(tls, SSL_VERIFY_PEER, &Verify);
    SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION);
    // The system's trust store as the other connections see it (SSL_CERT_FILE and SSL_CERT_DIR
    // point elsewhere), beside libcurl's own bundle.
    SSL_CTX_set_default_verify_paths(tls);
    return CURLE_OK;
  }
};

std::string CurlSession::HostOf(const std::string& url) {
  CURLU* parts = curl_url();
  std::string host;
  char* text = nullptr;
  if (parts && curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_HOST, &text, 0) == CURLUE_OK) {
    host = text;
    curl_free(text);
  }
  curl_url_cleanup(parts);
  return host;
}

CurlSession::CurlSession() {
  InitialiseLibrary();
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (!easy_ || !multi_) {
    curl_easy_cleanup(easy_);
    curl_multi_cleanup(multi_);
    throw NetError("Cannot create an HTTP session");
  }
}

CurlSession::~CurlSession() {
  curl_easy_cleanup(easy_);
  curl_multi_cleanup(multi_);
}

void CurlSession::SetLogin(const std::string& user, const std::string& password,
                           const std::string& signingScope) {
  user_ = user;
  password_ = password;
  signingScope_ = signingScope;
}

void CurlSession::Clear() {
  // A fresh handle drops the kept connection.
  curl_easy_cleanup(easy_);
  easy_ = curl_easy_init();
  if (!easy_)
    throw NetError("Cannot create an HTTP session");
  abort_.Clear();
}

CurlSession::Reply CurlSession::Perform(const Request& request) {
  Transfer transfer;
  transfer.host = HostOf(request.url);
  transfer.trustedFingerprint = trustedCertificate_;
  curl_slist* headers = nullptr;
  Configure(request, transfer, headers);
  curl_multi_add_handle(multi_, easy_);
  try {
    Wait(transfer);
  } catch (...) {
    curl_multi_remove_handle(multi_, easy_);
    curl_slist_free_all(headers);
    throw;
  }
  curl_multi_remove_handle(multi_, easy_);
  curl_slist_free_all(headers);
  Reply reply;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.body = std::move(transfer.body);
  return reply;
}

void CurlSession::Configure(const Request& request, Transfer& transfer, curl_slist*& headers) {
  // Every option is set again rather than reset, so the handle keeps the login method the server
  // asked for: later requests send it at once instead of each body twice.
  curl_easy_setopt(easy_, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  if (request.method == "GET") {
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request.body.data());
  }
  // Without a Content-Type of its own, libcurl would call every body a form; a large one would
  // wait for a "100 Continue" some servers never send. A signed request names its own headers: an
  // emptied one would be signed but not sent.
  const bool typed = std::any_of(request.headers.begin(), request.headers.end(), [](const std::string& header) {
    return header.compare(0, 13, "Content-Type:") == 0;
  });
  if (signingScope_.empty() && request.method != "GET") {
    if (!typed)
      headers = curl_slist_append(headers, "Content-Type:");
    headers = curl_slist_append(headers, "Expect:");
  }
  for (const std::string& header : request.headers)
    headers = curl_slist_append(headers, header.c_str());
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy_, CURLOPT_USERNAME, user_.c_str());
  curl_easy_setopt(easy_, CURLOPT_PASSWORD, password_.c_str());
  if (signingScope_.empty())
    curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
  else
    curl_easy_setopt(easy_, CURLOPT_AWS_SIGV4, signingScope_.c_str());
  // The handle is used from worker threads: no signals, and no redirects to elsewhere.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
  const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(ReplyTimeLimit).count() +
                     static_cast<long long>(request.body.size() * 1000 / MinimumTransferRate);
  curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::chrono::milliseconds(ConnectTimeLimit).count()));
  curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(limit));
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxReplySize));
  // Each TLS connection is checked anew: no session is resumed past the check.
  curl_easy_setopt(easy_, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, trustedCertificate_.empty() ? 2L : 0L);
  curl_easy_setopt(easy_, CURLOPT_SSL_CTX_FUNCTION, &Transfer::PrepareTls);
  curl_easy_setopt(easy_, CURLOPT_SSL_CTX_DATA, &transfer);
}

void CurlSession::Wait(Transfer& transfer) {
  for (;;) {
    int running = 0;
    curl_multi_perform(multi_, &running);
    if (running == 0)
      break;
    curl_waitfd abortWait{abort_.Descriptor(), CURL_WAIT_POLLIN, 0};
    curl_multi_poll(multi_, &abortWait, 1, 1000, nullptr);
    if (abortWait.revents)
      throw NetError("Aborted while waiting for " + transfer.host);
  }
  int left = 0;
  const CURLMsg* message = curl_multi_info_read(multi_, &left);
  const CURLcode result = message ? message->data.result : CURLE_OK;
  if (result == CURLE_OK)
    return;
  if (result == CURLE_PEER_FAILED_VERIFICATION && transfer.leaf)
    throw UntrustedCertificate(transfer.host, transfer.leaf,
                               transfer.refusal == X509_V_OK ? X509_V_ERR_HOSTNAME_MISMATCH : transfer.refusal,
                               trustedCertificate_);
  if (transfer.tooLong || result == CURLE_FILESIZE_EXCEEDED)
    throw NetError("The reply of " + transfer.host + " is too long");
  throw NetError(transfer.host + ": " + curl_easy_strerror(result));
}

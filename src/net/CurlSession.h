#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "AbortSignal.h"

// HTTP and HTTPS requests through libcurl, one at a time, on a connection kept between them.
// Every wait is bounded (the connection, and each request by its size at a minimum rate) and
// Abort, from any thread, ends it at once. A reply's body is kept up to MaxReplySize. A server
// certificate is checked as Socket::StartTls checks one: the system's trust store and the host's
// name, or exactly the certificate the user trusted for this host; a refused one raises
// UntrustedCertificate. Every failure raises a NetError.
class CurlSession {
public:
  static constexpr std::chrono::seconds ConnectTimeLimit{15};
  static constexpr std::chrono::seconds ReplyTimeLimit{30};
  static constexpr std::size_t MinimumTransferRate = 8192;
  static constexpr std::size_t MaxReplySize = 65536;

  struct Request {
    std::string method;  // "PUT", "GET", "MOVE"...
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
  };
  struct Reply {
    long status = 0;
    std::string body;
  };

  CurlSession();
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  // The login every request carries: HTTP basic or digest, whichever the server asks for, or,
  // with a signing scope ("aws:amz:us-east-1:s3"), AWS Signature Version 4 with the user as the
  // access key id and the password as the secret key.
  void SetLogin(const std::string& user, const std::string& password,
                const std::string& signingScope = {});
  // The SHA-256 fingerprint the user trusted for the host, empty when none.
  void SetTrustedCertificate(const std::string& fingerprint) { trustedCertificate_ = fingerprint; }

  Reply Perform(const Request& request);
  // The host name in the address.
  static std::string HostOf(const std::string& url);
  // Any thread; lasts until Clear.
  void Abort() { abort_.Raise(); }
  // Closes the kept connection and clears an abort.
  void Clear();

private:
  struct Transfer;
  void Configure(const Request& request, Transfer& transfer, curl_slist*& headers);
  void Wait(Transfer& transfer);

  AbortSignal abort_;
  CURL* easy_;
  CURLM* multi_;
  std::string user_;
  std::string password_;
  std::string signingScope_;
  std::string trustedCertificate_;
};

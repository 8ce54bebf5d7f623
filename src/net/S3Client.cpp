/*
 * Builds S3 requests and sends them through a CurlSession. SetAccount splits the bucket path and
 * checks the endpoint once. ObjectUrl turns endpoint, bucket and key into each request's address.
 * Send turns any status outside 2xx into a NetError whose text ErrorText reads from the service's
 * XML body. Every request carries its body's SHA-256 in x-amz-content-sha256. SetAccount must run
 * first, because CheckBucket, Put and Host read the bucket and endpoint it keeps.
 */
#include "S3Client.h"

#include <QXmlStreamReader>
#include <arpa/inet.h>
#include <cctype>
#include <openssl/evp.h>

#include "LineBreak.h"
#include "LocalFile.h"
#include "NetError.h"

namespace {

bool IsAddress(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

// A key's characters as a URL path carries them: unreserved ones and the slash as they are.
std::string Encoded(const std::string& key) {
  static const char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : key) {
    // Every other byte, including each byte of a multi-byte UTF-8 character, becomes %XX; a space
    // gives "%20".
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  return encoded;
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text += hex[digest[i] >> 4];
    text += hex[digest[i] & 15];
  }
  return text;
}

}  // namespace

std::string S3Client::ObjectUrl(const std::string& endpoint, const std::string& bucket,
                                const std::string& key) {
  CURLU* parts = curl_url();
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  const bool parsed = parts && curl_url_set(parts, CURLUPART_URL, endpoint.c_str(), 0) == CURLUE_OK &&
                      curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                      curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK;
  const bool hasPort = parsed && curl_url_get(parts, CURLUPART_PORT, &port, 0) == CURLUE_OK;
  std::string url;
  if (parsed) {
    std::string name = host;
    // libcurl gives an IPv6 host inside brackets, which inet_pton does not read, hence the second
    // test.
    const bool address = IsAddress(name) || (name.size() > 2 && name.front() == '[');
    const std::string authority = name + (hasPort ? ":" + std::string(port) : std::string());
    const std::string path = key.empty() ? "/" : "/" + Encoded(key);
    if (hasPort || address || bucket.find('.') != std::string::npos)
      url = std::string(scheme) + "://" + authority + "/" + bucket + path;
    else
      url = std::string(scheme) + "://" + bucket + "." + authority + path;
  }
  // These are freed whether or not parsing worked; curl_free takes null for parts never read.
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(parts);
  if (!parsed)
    throw NetError("Not an endpoint address: " + endpoint);
  return url;
}

std::string S3Client::ErrorText(long status, const std::string& body) {
  QXmlStreamReader xml(QByteArray::fromStdString(body));
  std::string code;
  std::string message;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("Code"))
      code = xml.readElementText().toStdString();
    else if (xml.isStartElement() && xml.name() == QLatin1String("Message"))
      message = xml.readElementText().toStdString();
  }
  const std::string http = "HTTP " + std::to_string(status);
  // A body that is empty or not XML leaves no code, so only the status is shown.
  if (code.empty())
    return "the storage service refused the request (" + http + ")";
  return code + (message.empty() ? "" : ": " + message) + " (" + http + ")";
}

void S3Client::SetAccount(const Account& account) {
  RequireOneLine(account.accessKeyId, "access key id");
  RequireOneLine(account.secretKey, "secret key");
  RequireOneLine(account.region, "region");
  // For "/webcams/garden/" the leading slash is skipped, the bucket is "webcams" and the prefix is
  // "garden", with its trailing slashes trimmed. "webcams" alone gives an empty prefix.
  const std::size_t slash = account.bucketPath.find_first_not_of('/');
  const std::string path = slash == std::string::npos ? "" : account.bucketPath.substr(slash);
  const std::size_t end = path.find('/');
  bucket_ = path.substr(0, end);
  prefix_ = end == std::string::npos ? "" : path.substr(end + 1);
  while (!prefix_.empty() && prefix_.back() == '/')
    prefix_.pop_back();
  if (bucket_.empty())
    throw NetError("The path names no bucket");
  endpoint_ = account.endpoint;
  ObjectUrl(endpoint_, bucket_, {});  // an endpoint that is no address is refused here
  session_.SetLogin(account.accessKeyId, account.secretKey,
                    "aws:amz:" + (account.region.empty() ? std::string("us-east-1") : account.region) + ":s3");
}

void S3Client::CheckBucket() {
  // "location=", as the signature's canonical form has it: libcurl signs the query as written.
  CurlSession::Request request{"GET", ObjectUrl(endpoint_, bucket_, {}) + "?location=", {}, {}};
  request.headers.push_back("x-amz-content-sha256: " + Sha256Hex({}));
  try {
    Send(request);
  } catch (const NetError& refused) {
    // ErrorText puts the service's code first, so an AccessDenied refusal is known by that prefix.
    // Any other refusal goes on up.
    if (std::string(refused.what()).rfind("AccessDenied", 0) != 0)
      throw;
  }
}

void S3Client::Put(const std::string& localFile, const std::string& name, int cacheSeconds) {
  RequireOneLine(name, "object name");
  CurlSession::Request request;
  request.method = "PUT";
  request.url = ObjectUrl(endpoint_, bucket_, prefix_.empty() ? name : prefix_ + "/" + name);
  // The file is read once, so the hash signed and the body sent are the same bytes even if the
  // file changes meanwhile.
  request.body = LocalFile(localFile).Contents();
  request.headers = {"Content-Type: image/jpeg",
                     "Cache-Control: max-age=" + std::to_string(cacheSeconds),
                     "x-amz-content-sha256: " + Sha256Hex(request.body)};
  Send(std::move(request));
}

CurlSession::Reply S3Client::Send(CurlSession::Request request) {
  CurlSession::Reply reply = session_.Perform(request);
  // Any status outside 200 to 299, redirects included, counts as a refusal.
  if (reply.status / 100 != 2)
    throw NetError(ErrorText(reply.status, reply.body));
  return reply;
}

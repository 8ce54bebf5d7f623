#pragma once

#include <string>

#include "CurlSession.h"

// Stores objects in an S3-compatible bucket (AWS S3, R2, B2, Wasabi, MinIO, Ceph) with AWS
// Signature Version 4. Each object goes up in one PUT, which the service makes visible whole or
// not at all. A refused request raises a NetError with the service's error code and message.
class S3Client {
public:
  struct Account {
    std::string endpoint;  // "https://s3.eu-west-1.amazonaws.com", "http://127.0.0.1:4569"
    std::string region;
    std::string accessKeyId;
    std::string secretKey;
    std::string bucketPath;  // the bucket, then an optional prefix: "webcams/garden"
  };

  void SetAccount(const Account& account);
  void SetTrustedCertificate(const std::string& fingerprint) { session_.SetTrustedCertificate(fingerprint); }
  // Asks for the bucket's location: a wrong key, secret or bucket is refused here, before any
  // picture. A key that may only write objects is refused with AccessDenied, which is let pass.
  void CheckBucket();
  // The file as a JPEG that caches may keep for the given seconds.
  void Put(const std::string& localFile, const std::string& name, int cacheSeconds);
  // The host requests go to, which names the certificate a server shows.
  std::string Host() const { return CurlSession::HostOf(ObjectUrl(endpoint_, bucket_, {})); }
  void Abort() { session_.Abort(); }
  void Clear() { session_.Clear(); }

  // The object's address: virtual-host style (the bucket in the host name), or path style where
  // the endpoint names a port or an address, or the bucket's name holds a dot (which no
  // certificate for the endpoint's domain would cover).
  static std::string ObjectUrl(const std::string& endpoint, const std::string& bucket,
                               const std::string& key);
  // "NoSuchBucket: The specified bucket does not exist" from the service's XML error.
  static std::string ErrorText(long status, const std::string& body);

private:
  CurlSession::Reply Send(CurlSession::Request request);

  CurlSession session_;
  std::string endpoint_;
  std::string bucket_;
  std::string prefix_;
};

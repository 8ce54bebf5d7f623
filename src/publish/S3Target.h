#pragma once

#include "PublishAccount.h"
#include "PublishingTarget.h"
#include "S3Client.h"

// An S3-compatible bucket: the endpoint's address, an access key, the bucket and a prefix. Each
// picture may be cached for half the period, so a CDN in front serves none much older than that.
class S3Target final : public PublishingTarget {
public:
  explicit S3Target(const PublishAccount& account);

  // The first request, the bucket check, is where a login or a certificate is refused.
  void Connect() override;
  // The bucket was checked on connecting.
  void OpenPath() override {}
  void Store(const std::string& localFile, const std::string& name) override;
  bool Connected() override { return connected_; }
  void Disconnect() override;
  void Abort() override { client_.Abort(); }
  QString Manner() const override;

private:
  S3Client client_;
  QString endpoint_;
  int cacheSeconds_;
  bool connected_ = false;
};

#pragma once

#include "PublishAccount.h"
#include "PublishingTarget.h"
#include "S3Client.h"

// An S3-compatible bucket: the endpoint's address, an access key, the bucket and a prefix. Each
// picture may be cached for half the period, so a CDN in front serves none much older than that.
class S3Target final : public PublishingTarget {
public:
  explicit S3Target(const PublishAccount& account);

  // Nothing to reach before the first request: the bucket check logs in.
  void Connect() override { connected_ = true; }
  void OpenPath() override;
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

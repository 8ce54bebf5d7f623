#pragma once

#include "PublishAccount.h"
#include "PublishingTarget.h"
#include "WebDavClient.h"

// A WebDAV folder: the server's address, a user and password, and a folder beneath it.
class WebDavTarget final : public PublishingTarget {
public:
  explicit WebDavTarget(const PublishAccount& account);

  // The first request, the folder check, is where a login or a certificate is refused.
  void Connect() override {
    client_.CheckFolder();
    connected_ = true;
  }
  // The folder was checked on connecting.
  void OpenPath() override {}
  void Store(const std::string& localFile, const std::string& name) override;
  bool Connected() override { return connected_; }
  void Disconnect() override;
  void Abort() override { client_.Abort(); }
  QString Manner() const override;

private:
  WebDavClient client_;
  QString address_;
  bool connected_ = false;
};

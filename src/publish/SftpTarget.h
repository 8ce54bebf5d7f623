#pragma once

#include "PublishAccount.h"
#include "PublishingTarget.h"
#include "SftpClient.h"

// SFTP: the host and port, a user with a password, a key file or the SSH agent, and a folder.
class SftpTarget final : public PublishingTarget {
public:
  explicit SftpTarget(const PublishAccount& account);

  void Connect() override;
  void OpenPath() override;
  void Store(const std::string& localFile, const std::string& name) override;
  bool Connected() override { return client_.Connected(); }
  void Disconnect() override { client_.Disconnect(); }
  void Abort() override { client_.Abort(); }
  QString Manner() const override;

private:
  SftpClient client_;
};

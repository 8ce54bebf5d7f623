#pragma once

#include "FtpClient.h"
#include "PublishAccount.h"
#include "PublishingTarget.h"

// FTP with TLS where the server offers it and passive fallback, through the window's one client.
class FtpTarget final : public PublishingTarget {
public:
  // A line break in the host, user, password or path is refused here, before anything is sent.
  // The client is taken over at Connect, once the session before has ended on it.
  FtpTarget(const PublishAccount& account, FtpClient& ftp);

  void Connect() override;
  void OpenPath() override;
  void Store(const std::string& localFile, const std::string& name) override;
  bool Connected() override;
  void Disconnect() override;
  void Abort() override;
  QString Manner() const override;

private:
  // A session that went passive or changed how it names its stores leaves one line in the log.
  void LogSessionChanges();

  PublishAccount account_;
  FtpClient& ftp_;
  bool passiveLogged_ = false;
  FtpClient::Naming loggedNaming_ = FtpClient::Naming::HiddenTemporary;
};

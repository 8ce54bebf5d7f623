/*
 * Builds the publishing target for the account's protocol as a shared object, so more than one
 * holder can keep it.
 */
#include "PublishingTargets.h"

#include "FtpTarget.h"
#include "S3Target.h"
#include "SftpTarget.h"
#include "WebDavTarget.h"

std::shared_ptr<PublishingTarget> MakePublishingTarget(const PublishAccount& account, FtpClient& ftp) {
  switch (account.protocol) {
  case PublishAccount::Protocol::Sftp:
    return std::make_shared<SftpTarget>(account);
  case PublishAccount::Protocol::S3:
    return std::make_shared<S3Target>(account);
  case PublishAccount::Protocol::WebDav:
    return std::make_shared<WebDavTarget>(account);
  // Ftp and any value outside the enum fall through to the FTP target, the only one given the
  // window's FTP client.
  case PublishAccount::Protocol::Ftp:
    break;
  }
  return std::make_shared<FtpTarget>(account, ftp);
}

#pragma once

#include <memory>

#include "PublishAccount.h"
#include "PublishingTarget.h"

class FtpClient;

// The target for the account's protocol; FTP goes through the window's one FTP client. An account
// that cannot be right (a line break in a field, an endpoint that is no address) is refused here.
std::shared_ptr<PublishingTarget> MakePublishingTarget(const PublishAccount& account, FtpClient& ftp);

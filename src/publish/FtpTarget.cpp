/*
 * Adapts the window's one FtpClient to PublishingTarget. The constructor only checks the account's
 * fields, Connect hands the account to the client and logs in, and the other calls pass straight
 * through. After each store, the client's passive mode and store naming are compared with what was
 * last logged, so a change leaves one log line rather than one per file.
 */
#include "FtpTarget.h"

#include "FtpClient.h"
#include "LineBreak.h"
#include "PublishLog.h"

FtpTarget::FtpTarget(const PublishAccount& account, FtpClient& ftp) : account_(account), ftp_(ftp) {
  // A line break in any of these would inject an FTP command. The client is left alone until
  // Connect: the previous session may still be saying goodbye on it.
  RequireOneLine(account.host.toStdString(), "FTP host");
  RequireOneLine(account.user.toStdString(), "FTP user name");
  RequireOneLine(account.password.toStdString(), "FTP password");
  RequireOneLine(account.path.toStdString(), "FTP path");
}

void FtpTarget::Connect() {
  ftp_.SetServer(account_.host.toStdString(), account_.port, account_.user.toStdString(),
                 account_.password.toStdString());
  // A negative TLS setting is clamped to 0 before the cast.
  ftp_.SetSecurity(static_cast<FtpClient::Tls>(std::max(0, account_.tls)),
                   TrustedFor(account_.trustedCertificate, account_.host).toStdString());
  // Every setting goes to the client before ConnectAndLogin, which uses them.
  ftp_.SetPassive(account_.passive);
  ftp_.ConnectAndLogin();
}

void FtpTarget::OpenPath() {
  ftp_.ChangeDir(account_.path.toStdString());
}

void FtpTarget::Store(const std::string& localFile, const std::string& name) {
  ftp_.Store(localFile, name);
  // Runs after the store, so a mode the client switched to during it is logged at once.
  LogSessionChanges();
}

bool FtpTarget::Connected() {
  return ftp_.Connected();
}

void FtpTarget::Disconnect() {
  ftp_.Disconnect();
}

void FtpTarget::Abort() {
  ftp_.Abort();
}

QString FtpTarget::Manner() const {
  return ftp_.Encrypted() ? QStringLiteral("over TLS") : QStringLiteral("in clear");
}

void FtpTarget::LogSessionChanges() {
  if (ftp_.Passive() && !passiveLogged_)
    qCInfo(PublishLog) << "Storing over passive data connections";
  const FtpClient::Naming naming = ftp_.StoreNaming();
  // loggedNaming_ starts at HiddenTemporary, so that naming never logs. The other two warn each
  // time the naming changes to them.
  if (naming != loggedNaming_ && naming == FtpClient::Naming::VisibleTemporary)
    qCWarning(PublishLog) << "The server refuses names beginning with a dot: storing under a "
                             "temporary name without one";
  if (naming != loggedNaming_ && naming == FtpClient::Naming::Direct)
    qCWarning(PublishLog) << "The server refuses temporary names or renames: storing directly "
                             "under the file's name";
  // What is recorded here becomes the baseline for the next store's comparison.
  passiveLogged_ = ftp_.Passive();
  loggedNaming_ = naming;
}

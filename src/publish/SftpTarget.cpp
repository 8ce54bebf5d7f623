/*
 * Hands the account to the SFTP client and forwards each target call to it; connection state lives
 * in the client alone.
 */
#include "SftpTarget.h"

SftpTarget::SftpTarget(const PublishAccount& account) {
  // The host key entry is keyed by host and port, as "host:2222"; an entry saved for another port
  // yields an empty trusted key.
  const QString server = account.host + u':' + QString::number(account.port);
  client_.SetAccount({account.host.toStdString(), account.port, account.user.toStdString(),
                      account.password.toStdString(), account.keyFile.toStdString(),
                      account.path.toStdString(),
                      TrustedFor(account.trustedHostKey, server).toStdString()});
}

void SftpTarget::Connect() {
  client_.ConnectAndLogin();
}

void SftpTarget::OpenPath() {
  client_.OpenFolder();
}

void SftpTarget::Store(const std::string& localFile, const std::string& name) {
  client_.Store(localFile, name);
}

QString SftpTarget::Manner() const {
  // Where the server cannot rename atomically, the client removes the old file before replacing
  // it, and the log says so.
  return client_.RenamesAtomically() ? QStringLiteral("over SSH")
                                     : QStringLiteral("over SSH, replacing files by removing them first");
}

#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "AbortSignal.h"

struct ssh_session_struct;
struct sftp_session_struct;
class SftpPosixRename;

// An SFTP client over libssh for one job: log in, store files in a folder. The server's host key
// must be the one the user trusted for this host and port (UntrustedHostKey otherwise). The login
// is a private key file (its passphrase as the password), else the password, then the user's
// SSH agent. Each file is written under a temporary name and renamed onto its own, atomically
// where the server offers posix-rename@openssh.com, else by removing the old file first, so a
// reader never sees one half-written. Every wait is bounded, and Abort, from any thread, ends the
// one in progress at once. Failures raise a NetError.
class SftpClient {
public:
  static constexpr std::chrono::seconds ConnectTimeLimit{15};
  static constexpr std::chrono::seconds ReplyTimeLimit{30};
  static constexpr int DefaultPort = 22;

  struct Account {
    std::string host;
    int port = DefaultPort;
    std::string user;
    std::string password;  // the key's passphrase when there is a key file
    std::string keyFile;
    std::string folder;  // empty: the login folder
    std::string trustedHostKey;  // "SHA256:...", empty when none
  };

  SftpClient();
  ~SftpClient();
  SftpClient(const SftpClient&) = delete;
  SftpClient& operator=(const SftpClient&) = delete;

  void SetAccount(const Account& account);
  // Connects, checks the host key, logs in and starts SFTP. On failure nothing stays open.
  void ConnectAndLogin();
  // Checks that the folder is there.
  void OpenFolder();
  void Store(const std::string& localFile, const std::string& name);
  // True while the session is up.
  bool Connected() const;
  void Disconnect();
  // Any thread; lasts until Disconnect.
  void Abort();
  // The server replaces a file in one step.
  bool RenamesAtomically() const { return atomicRename_; }

private:
  // Ends the session, keeping an abort.
  void Close();
  void CheckHostKey();
  void Login();
  void StartSftp();
  void Rename(const std::string& from, const std::string& to);
  // The library's last error, or an abort's.
  [[noreturn]] void Fail(const std::string& what);

  Account account_;
  AbortSignal abort_;
  mutable std::mutex sessionMutex_;  // Abort and the session's end
  ssh_session_struct* session_ = nullptr;
  sftp_session_struct* sftp_ = nullptr;
  int descriptor_ = -1;
  bool atomicRename_ = false;
  std::unique_ptr<SftpPosixRename> posixRename_;
};

/*
 * Drives libssh through one job's session. ConnectAndLogin connects a Socket, hands its descriptor
 * to a new SSH session, checks the host key, logs in and starts SFTP, in that order. Store then
 * writes each file under a temporary name and renames it onto its own. The session pointers and
 * the descriptor change under sessionMutex_, which Abort also takes, so Abort can shut the socket
 * from another thread. Close keeps a raised abort and Disconnect clears it. Library failures go
 * through Fail.
 */
#include "SftpClient.h"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>

#include "BrokenPipe.h"
#include "LineBreak.h"
#include "LocalFile.h"
#include "NetError.h"
#include "SftpPosixRename.h"
#include "Socket.h"
#include "TemporaryName.h"
#include "UntrustedHostKey.h"

namespace {

// What SFTP writes at most in one request; servers take 32 KiB everywhere.
constexpr std::size_t WriteChunk = 32768;

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty())
    return name;
  // Keeps a single slash between folder and name: "up" and "up/" both give "up/a.jpg". An empty
  // folder leaves the name as it is.
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

SftpClient::SftpClient() = default;

SftpClient::~SftpClient() {
  Disconnect();
}

void SftpClient::SetAccount(const Account& account) {
  RequireOneLine(account.host, "SFTP host");
  RequireOneLine(account.user, "SFTP user name");
  RequireOneLine(account.folder, "SFTP path");
  account_ = account;
}

void SftpClient::ConnectAndLogin() {
  IgnoreBrokenPipes();  // a write to a server that has gone must fail, not end the process
  Close();
  try {
    Socket socket(abort_);
    socket.Connect(account_.host, account_.port, ConnectTimeLimit);
    {
      std::lock_guard lock(sessionMutex_);
      session_ = ssh_new();
      if (!session_)
        throw NetError("Cannot create an SSH session");
      // Once released from the Socket, the descriptor no longer closes with it. It is set under
      // the lock so Abort finds either no descriptor or this one.
      descriptor_ = socket.Release();
    }
    const long timeout = ReplyTimeLimit.count();
    const unsigned int port = static_cast<unsigned int>(account_.port);
    const int noConfig = 0;
    // The account says everything: no user's or system's SSH configuration changes it.
    ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);
    ssh_options_set(session_, SSH_OPTIONS_HOST, account_.host.c_str());
    ssh_options_set(session_, SSH_OPTIONS_PORT, &port);
    ssh_options_set(session_, SSH_OPTIONS_USER, account_.user.c_str());
    ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeout);
    // libssh talks over the socket already connected within the time limit instead of opening its
    // own, so Abort's shutdown reaches it.
    ssh_options_set(session_, SSH_OPTIONS_FD, &descriptor_);
    if (ssh_connect(session_) != SSH_OK)
      Fail("connect to " + account_.host);
    CheckHostKey();
    Login();
    StartSftp();
  } catch (...) {
    Close();
    throw;
  }
}

void SftpClient::CheckHostKey() {
  ssh_key key = nullptr;
  if (ssh_get_server_publickey(session_, &key) != SSH_OK)
    Fail("read the host key");
  unsigned char* hash = nullptr;
  std::size_t size = 0;
  const int hashed = ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &size);
  const std::string type = ssh_key_type_to_char(ssh_key_type(key));
  ssh_key_free(key);
  if (hashed != SSH_OK)
    Fail("read the host key");
  char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, size);
  ssh_clean_pubkey_hash(&hash);
  const std::string fingerprint = text ? text : "";
  ssh_string_free_char(text);
  // An empty fingerprint never matches, so an account with no trusted key always raises
  // UntrustedHostKey, carrying the key's type and the fingerprint seen.
  if (fingerprint.empty() || fingerprint != account_.trustedHostKey)
    throw UntrustedHostKey(account_.host + ":" + std::to_string(account_.port), type, fingerprint,
                           account_.trustedHostKey);
}

void SftpClient::Login() {
  int result = SSH_AUTH_DENIED;
  if (!account_.keyFile.empty()) {
    ssh_key key = nullptr;
    // With a key file, the password is only its passphrase; an empty one passes null, for a key
    // without a passphrase.
    const char* passphrase = account_.password.empty() ? nullptr : account_.password.c_str();
    if (ssh_pki_import_privkey_file(account_.keyFile.c_str(), passphrase, nullptr, nullptr, &key) != SSH_OK)
      throw NetError("Cannot read the private key " + account_.keyFile + " (is the passphrase right?)");
    result = ssh_userauth_publickey(session_, nullptr, key);
    ssh_key_free(key);
  } else {
    if (!account_.password.empty())
      result = ssh_userauth_password(session_, nullptr, account_.password.c_str());
    // The agent is tried only when password login was not tried or did not succeed, did not end in
    // an error, and SSH_AUTH_SOCK is set.
    if (result != SSH_AUTH_SUCCESS && result != SSH_AUTH_ERROR && std::getenv("SSH_AUTH_SOCK"))
      result = ssh_userauth_agent(session_, nullptr);
  }
  // An error is the library's or an abort's and is reported through Fail. Any other failure,
  // denial or partial success alike, counts as a refused login.
  if (result == SSH_AUTH_ERROR)
    Fail("log in");
  if (result != SSH_AUTH_SUCCESS)
    throw NetError("The SFTP server refused the login of " + account_.user);
}

void SftpClient::StartSftp() {
  sftp_session sftp = sftp_new(session_);
  if (!sftp)
    Fail("start SFTP");
  {
    std::lock_guard lock(sessionMutex_);
    sftp_ = sftp;
  }
  if (sftp_init(sftp_) != SSH_OK)
    Fail("start SFTP");
  // Only when the server offers the extension at version "1" is the second channel that sends it
  // opened.
  atomicRename_ = sftp_extension_supported(sftp_, "posix-rename@openssh.com", "1") == 1;
  if (atomicRename_)
    posixRename_ = std::make_unique<SftpPosixRename>(session_, ReplyTimeLimit);
}

void SftpClient::OpenFolder() {
  if (!sftp_)
    throw NetError("Not connected");
  if (account_.folder.empty())
    return;
  sftp_attributes folder = sftp_stat(sftp_, account_.folder.c_str());
  // A failed stat after an abort reports the abort. Otherwise a missing path and a path that is no
  // folder read alike.
  if (!folder && abort_.Raised())
    Fail("open " + account_.folder);
  const bool isFolder = folder && folder->type == SSH_FILEXFER_TYPE_DIRECTORY;
  sftp_attributes_free(folder);
  if (!isFolder)
    throw NetError("No folder " + account_.folder + " on the server");
}

void SftpClient::Store(const std::string& localFile, const std::string& name) {
  RequireOneLine(name, "SFTP file name");
  if (!sftp_)
    throw NetError("Not connected");
  const std::string bytes = LocalFile(localFile).Contents();
  const std::string target = Joined(account_.folder, name);
  const std::string temporary = Joined(account_.folder, TemporaryName(name));
  sftp_file file = sftp_open(sftp_, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!file)
    Fail("create " + temporary);
  // 100000 bytes go as three writes of 32768 and one of 1696. An empty file is created and renamed
  // with no write.
  for (std::size_t offset = 0; offset < bytes.size(); offset += WriteChunk) {
    const std::size_t size = std::min(WriteChunk, bytes.size() - offset);
    if (sftp_write(file, bytes.data() + offset, size) != static_cast<ssize_t>(size)) {
      sftp_close(file);
      Fail("write " + temporary);
    }
  }
  if (sftp_close(file) != SSH_NO_ERROR)
    Fail("write " + temporary);
  Rename(temporary, target);
}

void SftpClient::Rename(const std::string& from, const std::string& to) {
  if (posixRename_) {
    try {
      posixRename_->Rename(from, to);
      return;
    } catch (const NetError& error) {
      if (abort_.Raised())
        Fail("rename " + from);
      throw NetError("Cannot rename " + from + " to " + to + ": " + error.what());
    }
  }
  // A plain SFTP rename will not replace an existing file.
  if (sftp_rename(sftp_, from.c_str(), to.c_str()) == 0)
    return;
  // The old file is removed before the second try, so between the two calls a reader finds nothing
  // under the target name.
  if (sftp_unlink(sftp_, to.c_str()) != 0 || sftp_rename(sftp_, from.c_str(), to.c_str()) != 0)
    Fail("rename " + from + " to " + to);
}

bool SftpClient::Connected() const {
  std::lock_guard lock(sessionMutex_);
  return sftp_ && ssh_is_connected(session_) &&
         !(ssh_get_status(session_) & (SSH_CLOSED | SSH_CLOSED_ERROR));
}

void SftpClient::Disconnect() {
  Close();
  abort_.Clear();
}

void SftpClient::Close() {
  std::lock_guard lock(sessionMutex_);
  posixRename_.reset();
  if (sftp_)
    sftp_free(sftp_);
  sftp_ = nullptr;
  if (session_) {
    ssh_disconnect(session_);
    ssh_free(session_);
  }
  session_ = nullptr;
  // A descriptor handed to libssh stays this side's to close.
  if (descriptor_ >= 0)
    ::close(descriptor_);
  descriptor_ = -1;
}

void SftpClient::Abort() {
  // The lock keeps Close from closing the descriptor between the test and the shutdown, when its
  // number could already name another file.
  std::lock_guard lock(sessionMutex_);
  abort_.Raise();
  // Wakes a wait inside the library, which has no abort of its own.
  if (descriptor_ >= 0)
    ::shutdown(descriptor_, SHUT_RDWR);
}

void SftpClient::Fail(const std::string& what) {
  // Once an abort is raised, every failure reads as the abort, whatever the library reports.
  if (abort_.Raised())
    throw NetError("Aborted while waiting to " + what);
  throw NetError("Cannot " + what + ": " + ssh_get_error(session_));
}

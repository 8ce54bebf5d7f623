#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "LineProtocolClient.h"
#include "LocalFile.h"
#include "NetError.h"
#include "Socket.h"

// An FTP client (RFC 959) for one job: log in, change directory, store files. TLS (explicit,
// RFC 4217) on the control and every data connection where the server takes it; active data
// connections that fall back to passive ones (RFC 2428 on IPv6) when the server cannot reach
// this side; each file stored under a temporary name and renamed onto its own, so a reader never
// sees it half-written. Every operation either completes or raises a NetError. Abort may be
// called from another thread and makes the operation in progress fail at once; Disconnect then
// cleans up.
class FtpClient final : public LineProtocolClient {
public:
  enum class Tls { WhenOffered, Required, Off };
  // Where a file goes before it is renamed onto its name: a hidden temporary name, one without
  // the leading dot (for servers that forbid such names), or none, the file stored directly.
  enum class Naming { HiddenTemporary, VisibleTemporary, Direct };
  // How long an active data connection may take to come, from the PORT command on, before the
  // store is retried in passive mode.
  static constexpr std::chrono::seconds ActiveConnectionLimit{5};
  // A 426 or 450 after a transfer is followed by the final reply within this time, or the store
  // fails with it.
  static constexpr std::chrono::seconds SecondReplyLimit{5};
  // Going offline may spend this long removing our unfinished temporary file.
  static constexpr std::chrono::seconds GoodbyeLimit{2};

  // The limit on each reply and data connection, and the slowest transfer; tests change them.
  explicit FtpClient(std::chrono::milliseconds replyLimit = ReplyTimeLimit,
                     std::size_t minimumTransferRate = MinimumTransferRate)
      : LineProtocolClient(replyLimit, 21, {"FTP host", "FTP user name", "FTP password"}),
        minimumTransferRate_(minimumTransferRate) {}

  // Taken at the next ConnectAndLogin. The trusted certificate is the SHA-256 fingerprint the
  // user trusted for this host (empty: the system's trust store decides).
  void SetSecurity(Tls tls, const std::string& trustedCertificate);
  // Passive data connections from the start, rather than after an active one failed.
  void SetPassive(bool passive) { passiveWanted_ = passive; }

  // Opens the control connection and logs in: AUTH TLS when TLS is wanted, USER, PASS after 331,
  // PBSZ 0 and PROT P over TLS, TYPE I, SYST. On failure the connection is closed again; an
  // untrusted certificate raises UntrustedCertificate.
  void ConnectAndLogin();
  void ChangeDir(const std::string& path);
  // STOR to a temporary name beside the target, then RNFR and RNTO onto it (a refused rename over
  // an existing file: DELE, then the rename again). A server that refuses RNFR gets direct
  // stores for the rest of the session; one that refuses the temporary name gets the next
  // naming that it takes, for the rest of the session. Our temporary files that an earlier store
  // left behind are removed after a store that succeeds.
  void Store(const std::string& localFile, const std::string& remoteName);
  // The session's state, for the log and the tests.
  bool Encrypted() const { return control_.Encrypted(); }
  // Chosen, or fallen back to for this account earlier in the run.
  bool Passive() const { return passiveWanted_ || passiveFor_ == Account(); }
  Naming StoreNaming() const { return naming_; }
  // Ends the session: our unfinished temporary files are deleted while the server still takes
  // commands (within GoodbyeLimit), then QUIT and the end of TLS; clears an abort.
  void Disconnect();
  // True while the control connection is open; one the server closed is released.
  bool Connected();

  const std::string& Host() const { return host_; }

private:
  // "123-" opens a reply of several lines, any lines may follow, and "123 " ends it.
  bool EndsReply(const Reply& sofar, const std::string& line) const override;
  // Every line of it, as the server sent them.
  std::string Shown(const Reply& reply) const override;
  // Expect for the reply to the password: a refused login says so in the user's words too.
  void ExpectLogin(const Reply& reply, std::initializer_list<int> accepted,
                   const std::string& what) const;
  class ActiveFailed;
  // The server answered STOR with a refusal: the data connection is no matter.
  class StoreRefused : public NetError {
  public:
    StoreRefused(const std::string& text, int code) : NetError(text), code(code) {}
    int code;
  };
  void StartTls();
  // The server, port and user: a fallback to passive mode holds for them.
  std::string Account() const;
  std::string TemporaryName(const std::string& name, Naming naming) const;
  // The store with the session's naming, or the first after it that the server takes.
  void StoreNamed(const LocalFile& file, const std::string& remoteName);
  // The file under the temporary name of the naming, then renamed onto the name; the naming that
  // it took (a server that refuses RNFR gets the file directly). StoreRefused when the server
  // refused the STOR.
  Naming StoreAs(const LocalFile& file, const std::string& name, Naming naming);
  // The file under the name, over an active data connection or, when that cannot be made, a
  // passive one.
  void Transfer(const LocalFile& file, const std::string& name);
  void TransferActive(const LocalFile& file, const std::string& name);
  void TransferPassive(const LocalFile& file, const std::string& name);
  // Answers to STOR other than 125 and 150 raise StoreRefused.
  void ExpectStoreStarted(const Reply& reply) const;
  // The server's data connection; connections from other addresses are closed unanswered.
  Socket AcceptFromServer(Socket& listener, Socket::Deadline deadline);
  Socket ConnectToServer();
  // TLS where the control connection has it, the file, and the server's final reply.
  void SendOver(Socket& data, const LocalFile& file);
  // False when the server refuses RNFR.
  bool Rename(const std::string& from, const std::string& to);
  void RemoveLeftovers();
  // DELE of every leftover, then QUIT; when there were leftovers, the replies are read until the
  // server ends the session or the limit passes.
  void SayGoodbye();

  std::size_t minimumTransferRate_;
  Tls tls_ = Tls::WhenOffered;
  std::string trustedCertificate_;
  bool passiveWanted_ = false;
  std::string passiveFor_;  // the account whose active connections failed
  Naming naming_ = Naming::HiddenTemporary;
  std::string namingFor_;  // the account the naming was learned on
  std::string session_;  // in our temporary names: a stale session cannot hold this one's file
  std::string directory_;
  // Temporary names of ours that may still be on the server.
  std::vector<std::string> leftovers_;
};

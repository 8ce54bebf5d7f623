#pragma once

#include <chrono>
#include <string>

#include "LineProtocolClient.h"
#include "LocalFile.h"
#include "Socket.h"

// An FTP client (RFC 959) for one job: log in, change directory, store files. TLS (explicit,
// RFC 4217) on the control and every data connection where the server offers it; active data
// connections that fall back to passive ones (RFC 2428 on IPv6) when the server cannot reach
// this side; each file stored under a temporary name and renamed onto its own, so a reader never
// sees it half-written. Every operation either completes or raises a NetError. Abort may be
// called from another thread and makes the operation in progress fail at once; Disconnect then
// cleans up.
class FtpClient final : public LineProtocolClient {
public:
  enum class Tls { WhenOffered, Required, Off };
  // How long an active data connection may take to come, from the PORT command on, before the
  // store is retried in passive mode.
  static constexpr std::chrono::seconds ActiveConnectionLimit{5};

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

  // Opens the control connection and logs in: FEAT and AUTH TLS when TLS is wanted, USER, PASS
  // after 331, PBSZ 0 and PROT P over TLS, TYPE I, SYST. On failure the connection is closed
  // again; an untrusted certificate raises UntrustedCertificate.
  void ConnectAndLogin();
  void ChangeDir(const std::string& path);
  // STOR to a temporary name beside the target, then RNFR and RNTO onto it (a refused rename over
  // an existing file: DELE, then the rename again). A server that refuses RNFR gets direct
  // stores for the rest of the session.
  void Store(const std::string& localFile, const std::string& remoteName);
  // The session's state, for the log and the tests.
  bool Encrypted() const { return control_.Encrypted(); }
  bool Passive() const { return passive_; }
  bool StoresDirectly() const { return !renaming_; }
  // Closes the control connection at once (no QUIT) and clears an abort.
  void Disconnect();
  // True while the control connection is open; one the server closed is released.
  bool Connected();

  const std::string& Host() const { return host_; }

private:
  // "123-" opens a reply of several lines, any lines may follow, and "123 " ends it.
  bool EndsReply(const Reply& sofar, const std::string& line) const override;
  // Every line of it, as the server sent them.
  std::string Shown(const Reply& reply) const override;
  // Expect for the login's replies: a refused login says so in the user's words too.
  void ExpectLogin(const Reply& reply, std::initializer_list<int> accepted,
                   const std::string& what) const;
  class ActiveFailed;
  void StartTlsWhenOffered();
  // The file under the name, over an active data connection or, when that cannot be made, a
  // passive one.
  void Transfer(const LocalFile& file, const std::string& name);
  void TransferActive(const LocalFile& file, const std::string& name);
  void TransferPassive(const LocalFile& file, const std::string& name);
  // The server's data connection; connections from other addresses are closed unanswered.
  Socket AcceptFromServer(Socket& listener, Socket::Deadline deadline);
  Socket ConnectToServer();
  // TLS where the control connection has it, the file, and the server's final reply.
  void SendOver(Socket& data, const LocalFile& file);
  void Rename(const std::string& from, const std::string& to);
  Reply CommandBy(const std::string& line, Socket::Deadline deadline);

  std::size_t minimumTransferRate_;
  Tls tls_ = Tls::WhenOffered;
  std::string trustedCertificate_;
  bool passiveWanted_ = false;
  bool passive_ = false;
  bool renaming_ = true;
  std::string directory_;
};

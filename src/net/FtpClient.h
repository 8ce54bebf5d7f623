#pragma once

#include <chrono>
#include <string>

#include "LineProtocolClient.h"
#include "Socket.h"

// An FTP client (RFC 959) for one job: log in, change directory, store files over active data
// connections. Every operation either completes or raises a NetError. Abort may be called from
// another thread and makes the operation in progress fail at once; Disconnect then cleans up.
class FtpClient final : public LineProtocolClient {
public:
  // The limit on each reply and data connection, and the slowest transfer; tests change them.
  explicit FtpClient(std::chrono::milliseconds replyLimit = ReplyTimeLimit,
                     std::size_t minimumTransferRate = MinimumTransferRate)
      : LineProtocolClient(replyLimit, 21, {"FTP host", "FTP user name", "FTP password"}),
        minimumTransferRate_(minimumTransferRate) {}

  // Opens the control connection and logs in: USER, PASS after 331, TYPE I, SYST. On failure the
  // connection is closed again.
  void ConnectAndLogin();
  void ChangeDir(const std::string& path);
  // STOR over an active data connection on the control connection's own IPv4 address.
  void Store(const std::string& localFile, const std::string& remoteName);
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
  // The server's data connection; connections from other addresses are closed unanswered.
  Socket AcceptFromServer(Socket& listener);

  std::size_t minimumTransferRate_;
};

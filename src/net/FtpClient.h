#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "AbortSignal.h"
#include "Socket.h"

// An FTP client (RFC 959) for one job: log in, change directory, store files over active data
// connections. Every operation either completes or raises a NetError. Abort may be called from
// another thread and makes the operation in progress fail at once; Disconnect then cleans up.
class FtpClient {
public:
  static constexpr std::chrono::seconds ConnectTimeLimit{15};
  static constexpr std::chrono::seconds ReplyTimeLimit{30};
  // A whole reply, however many lines, is at most this long.
  static constexpr std::size_t MaxReplySize = 65536;
  // A store gets the reply limit plus the time its file takes at this many bytes a second, so a
  // slow link still finishes and a peer that hardly reads cannot hold the upload for ever.
  static constexpr std::size_t MinimumTransferRate = 8192;

  // The limit on each reply and data connection, and the slowest transfer; tests change them.
  explicit FtpClient(std::chrono::milliseconds replyLimit = ReplyTimeLimit,
                     std::size_t minimumTransferRate = MinimumTransferRate)
      : replyLimit_(replyLimit), minimumTransferRate_(minimumTransferRate) {}

  // A host, user or password holding a line break is refused: it would inject a command.
  void SetServer(const std::string& host, int port, const std::string& user,
                 const std::string& password);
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
  // Any thread.
  void Abort();

  const std::string& Host() const { return host_; }

private:
  struct Reply {
    int code = 0;
    std::string text;
  };
  Reply ReadReply();
  // One deadline for the whole reply, however many lines it has.
  Reply ReadReply(Socket::Deadline deadline);
  Reply Command(const std::string& line);
  void Expect(const Reply& reply, std::initializer_list<int> accepted, const std::string& command);
  // The server's data connection; connections from other addresses are closed unanswered.
  Socket AcceptFromServer(Socket& listener);

  std::chrono::milliseconds replyLimit_;
  std::size_t minimumTransferRate_;
  std::string host_;
  int port_ = 21;
  std::string user_;
  std::string password_;
  AbortSignal abort_;
  Socket control_{abort_};
};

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

  // The limit on each reply, data connection and send; tests shorten it.
  explicit FtpClient(std::chrono::milliseconds replyLimit = ReplyTimeLimit)
      : replyLimit_(replyLimit) {}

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
  Reply Command(const std::string& line);
  void Expect(const Reply& reply, std::initializer_list<int> accepted, const std::string& command);
  // The server's data connection; connections from other addresses are closed unanswered.
  Socket AcceptFromServer(Socket& listener);

  std::chrono::milliseconds replyLimit_;
  std::string host_;
  int port_ = 21;
  std::string user_;
  std::string password_;
  AbortSignal abort_;
  Socket control_{abort_};
};

// Refuses a text holding CR or LF, naming what it is.
void RequireOneLine(const std::string& text, const std::string& what);

#pragma once

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

#include "AbortSignal.h"
#include "Socket.h"

// The client side of a text protocol on one control connection: a command is a line, a reply is
// one or more lines that begin with a three-digit code. Every wait has a time limit, and Abort, from
// any thread, makes the one in progress fail at once. A protocol says how its replies run over
// several lines and how a refused one reads in an error.
class LineProtocolClient {
public:
  static constexpr std::chrono::seconds ConnectTimeLimit{15};
  static constexpr std::chrono::seconds ReplyTimeLimit{30};
  // A whole reply, however many lines, is at most this long.
  static constexpr std::size_t MaxReplySize = 65536;
  // A transfer gets the reply limit plus the time its bytes take at this many bytes a second, so
  // a slow link still finishes and a peer that hardly reads cannot hold it for ever.
  static constexpr std::size_t MinimumTransferRate = 8192;

  struct Reply {
    int code = 0;
    std::vector<std::string> lines;  // as received, without their CR LF
  };

  // How the protocol's errors name the server's host, user and password.
  struct ServerNames {
    const char* host;
    const char* user;
    const char* password;
  };

  // A host, user or password holding a line break is refused: it would inject a command.
  void SetServer(const std::string& host, int port, const std::string& user,
                 const std::string& password);
  // Any thread. The abort lasts until cleared, so one raised before a wait begins is not lost.
  void Abort() { abort_.Raise(); }

protected:
  LineProtocolClient(std::chrono::milliseconds replyLimit, int defaultPort, ServerNames names)
      : replyLimit_(replyLimit), port_(defaultPort), names_(names) {}
  ~LineProtocolClient() = default;

  // True when the line begins with a three-digit reply code.
  static bool StartsWithCode(const std::string& line);

  void Connect();
  // A reply within the reply limit.
  Reply ReadReply();
  // One deadline for the whole reply, however many lines it has. A reply that does not come in
  // time, or does not read as one, closes the connection.
  Reply ReadReply(Socket::Deadline deadline);
  // The command, and its reply within the reply limit or by the deadline.
  Reply Command(const std::string& line);
  Reply CommandBy(const std::string& line, Socket::Deadline deadline);
  void Expect(const Reply& reply, std::initializer_list<int> accepted, const std::string& what) const;

  std::chrono::milliseconds replyLimit_;
  std::string host_;
  int port_;
  std::string user_;
  std::string password_;
  AbortSignal abort_;
  Socket control_{abort_};

private:
  Reply ReadReplyLines(Socket::Deadline deadline);
  // Raises the protocol's error when the line cannot come next in the reply read so far, and
  // always when the reply's first line does not begin with a code; true when it ends the reply.
  virtual bool EndsReply(const Reply& sofar, const std::string& line) const = 0;
  // The reply as an error that refuses it shows it.
  virtual std::string Shown(const Reply& reply) const = 0;

  ServerNames names_;
};

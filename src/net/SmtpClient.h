#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "AbortSignal.h"
#include "Socket.h"

// An SMTP client (RFC 5321) that sends one message at a time: greeting, EHLO or HELO, AUTH LOGIN
// when offered, MAIL FROM, RCPT TO, DATA, QUIT. When the server offers STARTTLS the connection is
// encrypted before anything else is said; port 465 speaks TLS from its first byte. Every wait has
// a time limit; Abort, from any thread, makes the operation in progress fail at once.
class SmtpClient {
public:
  static constexpr std::chrono::seconds ConnectTimeLimit{15};
  static constexpr std::chrono::seconds ReplyTimeLimit{30};
  static constexpr std::size_t MaxReplySize = 65536;
  // The message's transfer gets the reply limit plus its size at this rate.
  static constexpr std::size_t MinimumTransferRate = 8192;
  static constexpr int ImplicitTlsPort = 465;

  // Tests shorten the limit and speak implicit TLS on a port of their own.
  explicit SmtpClient(std::chrono::milliseconds replyLimit = ReplyTimeLimit,
                      int implicitTlsPort = ImplicitTlsPort)
      : replyLimit_(replyLimit), implicitTlsPort_(implicitTlsPort) {}

  // A host, user or password holding a line break is refused: it would inject a command.
  void SetServer(const std::string& host, int port, const std::string& user,
                 const std::string& password);
  // Connects, reads the greeting and greets; on failure the connection is ended again.
  void Open();
  // One message, its lines ended by CR LF, to the recipients.
  void Send(const std::string& sender, const std::vector<std::string>& recipients,
            const std::string& message);
  // QUIT without waiting for the reply, then closes.
  void End();
  bool Connected() const { return control_.IsOpen(); }
  bool Encrypted() const { return control_.Encrypted(); }
  // Any thread. The abort lasts until cleared, so one raised before a wait begins is not lost.
  void Abort() { abort_.Raise(); }
  void ClearAbort() { abort_.Clear(); }

private:
  struct Reply {
    int code = 0;
    std::vector<std::string> lines;  // without the code and its separator
  };
  Reply ReadReply(Socket::Deadline deadline);
  Reply Command(const std::string& line);
  void Expect(const Reply& reply, std::initializer_list<int> accepted, const std::string& what);
  // EHLO, or HELO after a refusal; records the mechanisms; upgrades to TLS when offered.
  void Greet();
  bool Offers(const Reply& ehlo, const std::string& extension) const;
  void Login();
  void SendData(const std::string& message);

  std::chrono::milliseconds replyLimit_;
  int implicitTlsPort_;
  std::string host_;
  int port_ = 25;
  std::string user_;
  std::string password_;
  std::vector<std::string> mechanisms_;
  bool authenticated_ = false;
  AbortSignal abort_;
  Socket control_{abort_};
};

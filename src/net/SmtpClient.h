#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "LineProtocolClient.h"

// An SMTP client (RFC 5321) that sends one message at a time: greeting, EHLO or HELO, AUTH LOGIN
// when offered, MAIL FROM, RCPT TO, DATA, QUIT. When the server offers STARTTLS the connection is
// encrypted before anything else is said; port 465 speaks TLS from its first byte. Every wait has
// a time limit; Abort, from any thread, makes the operation in progress fail at once.
class SmtpClient final : public LineProtocolClient {
public:
  static constexpr int ImplicitTlsPort = 465;

  // Tests shorten the limit and speak implicit TLS on a port of their own.
  explicit SmtpClient(std::chrono::milliseconds replyLimit = ReplyTimeLimit,
                      int implicitTlsPort = ImplicitTlsPort)
      : LineProtocolClient(replyLimit, 25, {"mail server", "mail login", "mail password"}),
        implicitTlsPort_(implicitTlsPort) {}

  // Connects, reads the greeting and greets; on failure the connection is ended again.
  void Open();
  // One message, its lines ended by CR LF, to the recipients.
  void Send(const std::string& sender, const std::vector<std::string>& recipients,
            const std::string& message);
  // QUIT without waiting for the reply, then closes.
  void End();
  bool Connected() const { return control_.IsOpen(); }
  bool Encrypted() const { return control_.Encrypted(); }
  void ClearAbort() { abort_.Clear(); }

private:
  // Every line of a reply carries its code: "250-" on all but the last, "250 " on that one.
  bool EndsReply(const Reply& sofar, const std::string& line) const override;
  // The code and the first line's text.
  std::string Shown(const Reply& reply) const override;
  // EHLO, or HELO after a refusal; records the mechanisms; upgrades to TLS when offered.
  void Greet();
  bool Offers(const Reply& ehlo, const std::string& extension) const;
  void Login();
  void SendData(const std::string& message);

  int implicitTlsPort_;
  std::vector<std::string> mechanisms_;
  bool authenticated_ = false;
};

#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "LineProtocolClient.h"

// How the connection is encrypted, as the user chose it.
enum class SmtpSecurity {
  StartTlsWhenOffered,  // STARTTLS when the server offers it, otherwise in clear
  StartTlsRequired,     // STARTTLS, or no mail at all
  TlsFromStart,         // TLS from the first byte (port 465, or any port the server chose)
  None,                 // never TLS, the login in clear included
};

// Where and how to reach the mail server, as the settings give it.
struct SmtpAccount {
  std::string host;
  int port = 25;
  std::string user;
  std::string password;
  SmtpSecurity security = SmtpSecurity::StartTlsWhenOffered;
  std::string trustedFingerprint;  // the certificate the user trusted for this host, if any
};

// An SMTP client (RFC 5321) that sends one message at a time: greeting, EHLO or HELO, AUTH LOGIN
// when offered, otherwise AUTH PLAIN (RFC 4616), MAIL FROM, RCPT TO, DATA, QUIT, encrypted as the security choice says. A login
// crosses the network only inside TLS, unless the server is on this machine or the user chose
// no security. Every wait has a time limit; Abort, from any thread, makes the operation in
// progress fail at once.
class SmtpClient final : public LineProtocolClient {
public:
  static constexpr char NoEncryption[] = "the server offers no encryption";
  // Followed by the mechanisms the server offers.
  static constexpr char NoKnownLogin[] = "the server offers no login method Lorvex knows: ";
  // The security choice does not fit the port.
  static constexpr char PortSpeaksStartTls[] = "this port speaks STARTTLS: choose STARTTLS";
  static constexpr char PortExpectsTls[] = "this port expects TLS from the start";
  // How long a server may take to greet in clear before the port is taken for one that waits
  // for TLS.
  static constexpr std::chrono::seconds GreetingLimit{4};
  // Whether the server's numeric address ("127.0.0.1", "::1") is this machine's own, where a
  // login in clear crosses no wire.
  using LoopbackTest = std::function<bool(const std::string&)>;
  static bool IsLoopback(const std::string& address);

  // Tests shorten the limit and decide what counts as this machine.
  explicit SmtpClient(std::chrono::milliseconds replyLimit = ReplyTimeLimit,
                      LoopbackTest isLoopback = IsLoopback)
      : LineProtocolClient(replyLimit, 25, {"mail server", "mail login", "mail password"}),
        isLoopback_(std::move(isLoopback)) {}

  // trustedFingerprint: the certificate the user trusted for the host, empty when none.
  void SetSecurity(SmtpSecurity security, const std::string& trustedFingerprint = {});
  // SetServer and SetSecurity in one.
  void SetAccount(const SmtpAccount& account);
  // Connects, reads the greeting and greets; on failure the connection is ended again. A
  // certificate nobody vouches for raises UntrustedCertificate.
  void Open();
  // Logs in now when the server asks for a login and this connection has not yet, with LOGIN, or
  // PLAIN where only that is offered; true when it did. Refused: "Login refused: <reply>". A
  // login filled in for a server that offers only mechanisms unknown here raises NoKnownLogin.
  bool LogIn();
  // One message, its lines ended by CR LF, to the recipients.
  void Send(const std::string& sender, const std::vector<std::string>& recipients,
            const std::string& message);
  // QUIT without waiting for the reply and the end of TLS, then closes.
  void End();
  bool Connected() const { return control_.IsOpen(); }
  bool Encrypted() const { return control_.Encrypted(); }
  // "TLS 1.3", or empty in clear.
  std::string TlsVersion() const;
  void ClearAbort() { abort_.Clear(); }

private:
  // Every line of a reply carries its code: "250-" on all but the last, "250 " on that one.
  bool EndsReply(const Reply& sofar, const std::string& line) const override;
  // The code and the first line's text.
  std::string Shown(const Reply& reply) const override;
  // EHLO, or HELO after a refusal; records the mechanisms; upgrades to TLS when offered.
  void Greet();
  bool Offers(const Reply& ehlo, const std::string& extension) const;
  // Among the mechanisms the server offered.
  bool Offered(const std::string& mechanism) const;
  static std::string PlainLogin(const std::string& user, const std::string& password);
  void StartTls();
  // TLS on connect; a greeting in clear instead raises PortSpeaksStartTls.
  void StartTlsFromStart();
  // The greeting; silence in clear for GreetingLimit raises PortExpectsTls.
  Reply ReadGreeting();
  void RecordMechanisms(const Reply& ehlo);
  void SendData(const std::string& message);

  LoopbackTest isLoopback_;
  SmtpSecurity security_ = SmtpSecurity::StartTlsWhenOffered;
  std::string trustedFingerprint_;
  std::vector<std::string> mechanisms_;
  bool authenticated_ = false;
};

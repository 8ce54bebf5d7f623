/*
 * Carries an SMTP session over the control connection. Open connects, starts TLS first where the
 * port expects it, reads the greeting and calls Greet. Greet says EHLO, upgrades with STARTTLS
 * where asked and offered, and records the login mechanisms of the last EHLO. Send resets the
 * transaction, logs in once per connection, names the sender and recipients and hands the message
 * to SendData. EndsReply and Shown give the base class SMTP's reply rules.
 */
#include "SmtpClient.h"


#include <QByteArray>
#include <QHostInfo>
#include <algorithm>
#include <cctype>

#include "LineBreak.h"
#include "NetError.h"
#include "NetTimeout.h"
#include "TlsNotSpoken.h"

namespace {

// A reply line's text, after its code and separator.
std::string TextOf(const std::string& line) {
  return line.size() > 4 ? line.substr(4) : std::string();
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string Base64(const std::string& text) {
  return QByteArray::fromStdString(text).toBase64().toStdString();
}

std::string LocalHostName() {
  const std::string name = QHostInfo::localHostName().toStdString();
  return name.empty() ? "localhost" : name;
}

}  // namespace

bool SmtpClient::IsLoopback(const std::string& address) {
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

void SmtpClient::SetSecurity(SmtpSecurity security, const std::string& trustedFingerprint) {
  security_ = security;
  trustedFingerprint_ = trustedFingerprint;
}

void SmtpClient::SetAccount(const SmtpAccount& account) {
  SetServer(account.host, account.port, account.user, account.password);
  SetSecurity(account.security, account.trustedFingerprint);
}

std::string SmtpClient::TlsVersion() const {
  std::string version = control_.TlsVersion();  // "TLSv1.3"
  if (version.rfind("TLSv", 0) == 0)
    version = "TLS " + version.substr(4);
  return version;
}

bool SmtpClient::EndsReply(const Reply& sofar, const std::string& line) const {
  // The fourth character must be a space or a dash. "250-SIZE" continues the reply, while "250 OK"
  // or a bare "250" ends it. A line whose code differs from the reply so far is refused.
  if (!StartsWithCode(line) || (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
    throw NetError("Not an SMTP reply: " + line);
  if (!sofar.lines.empty() && std::stoi(line.substr(0, 3)) != sofar.code)
    throw NetError("Mixed reply codes: " + line);
  return line.size() == 3 || line[3] == ' ';
}

std::string SmtpClient::Shown(const Reply& reply) const {
  return std::to_string(reply.code) + ' ' + TextOf(reply.lines.front());
}

bool SmtpClient::Offers(const Reply& ehlo, const std::string& extension) const {
  // The first line greets with the server's name, not an extension, so it is skipped. The text
  // "AUTH PLAIN LOGIN" offers "AUTH", but "STARTTLSX" does not offer "STARTTLS".
  for (std::size_t i = 1; i < ehlo.lines.size(); ++i) {
    const std::string text = Upper(TextOf(ehlo.lines[i]));
    if (text == extension || text.rfind(extension + ' ', 0) == 0)
      return true;
  }
  return false;
}

void SmtpClient::StartTls() {
  control_.StartTls(host_, Socket::In(replyLimit_), trustedFingerprint_);
}

void SmtpClient::StartTlsFromStart() {
  try {
    StartTls();
  } catch (const TlsNotSpoken&) {
    throw NetError(PortSpeaksStartTls);  // what came back was a greeting in clear
  }
}

SmtpClient::Reply SmtpClient::ReadGreeting() {
  if (control_.Encrypted())
    return ReadReply();
  // A port that expects TLS from the start says nothing until it hears TLS; a server greets at
  // once.
  try {
    return ReadReply(Socket::In(std::min<std::chrono::milliseconds>(replyLimit_, GreetingLimit)));
  } catch (const NetTimeout&) {
    throw NetError(PortExpectsTls);
  }
}

void SmtpClient::Greet() {
  mechanisms_.clear();
  const std::string name = LocalHostName();
  const Reply ehlo = Command("EHLO " + name);
  // Once over TLS, from the start or after STARTTLS, no upgrade is sought, which ends the
  // recursion below.
  const bool wantsStartTls = !control_.Encrypted() && (security_ == SmtpSecurity::StartTlsWhenOffered ||
                                                       security_ == SmtpSecurity::StartTlsRequired);
  const bool required = wantsStartTls && security_ == SmtpSecurity::StartTlsRequired;
  if (ehlo.code != 250) {
    if (required)
      throw NetError(NoEncryption);
    // A server without EHLO lists no extensions, so there is no STARTTLS and no mechanism, and
    // LogIn then sends no login.
    Expect(Command("HELO " + name), {250}, "HELO");
    return;
  }
  // Everything from here on goes through TLS, EHLO included.
  if (wantsStartTls && Offers(ehlo, "STARTTLS")) {
    Expect(Command("STARTTLS"), {220}, "STARTTLS");
    StartTls();
    // EHLO is said again over TLS and only its reply's mechanisms are recorded; those from the
    // clear EHLO never were.
    Greet();
    return;
  }
  if (required)
    throw NetError(NoEncryption);
  RecordMechanisms(ehlo);
}

void SmtpClient::RecordMechanisms(const Reply& ehlo) {
  for (const std::string& line : ehlo.lines) {
    const std::string text = TextOf(line);
    const std::string head = Upper(text.substr(0, 5));
    if (head != "AUTH " && head != "AUTH=")
      continue;
    // For "AUTH PLAIN LOGIN" or the older "AUTH=LOGIN", the rest is split at spaces, with '='
    // counted as one, giving "PLAIN" and "LOGIN".
    std::string rest = text.substr(5);
    std::replace(rest.begin(), rest.end(), '=', ' ');
    std::size_t start = 0;
    while ((start = rest.find_first_not_of(' ', start)) != std::string::npos) {
      const std::size_t end = rest.find(' ', start);
      mechanisms_.push_back(Upper(rest.substr(start, end - start)));
      start = end;
    }
  }
}

void SmtpClient::Open() {
  control_.Close();
  authenticated_ = false;
  try {
    Connect();
    if (security_ == SmtpSecurity::TlsFromStart)
      StartTlsFromStart();
    Expect(ReadGreeting(), {220}, "Connection");
    Greet();
  } catch (...) {
    // End sends QUIT where it can and closes, so a failed open leaves no connection.
    End();
    throw;
  }
}

bool SmtpClient::Offered(const std::string& mechanism) const {
  return std::find(mechanisms_.begin(), mechanisms_.end(), mechanism) != mechanisms_.end();
}

bool SmtpClient::LogIn() {
  if (authenticated_)
    return false;
  const bool secret = !user_.empty() || !password_.empty();
  const bool login = Offered("LOGIN");
  // PLAIN where LOGIN is not offered; an empty PLAIN login would tell the server nothing.
  const bool plain = !login && secret && Offered("PLAIN");
  // When neither is usable, a user or password meant for a server that lists only other mechanisms
  // is an error naming them, as in "CRAM-MD5 XOAUTH2". With no secret, or no AUTH at all, sending
  // goes on without a login.
  if (!login && !plain) {
    if (secret && !mechanisms_.empty()) {
      std::string offered;
      for (const std::string& mechanism : mechanisms_)
        offered += (offered.empty() ? "" : " ") + mechanism;
      throw NetError(std::string(NoKnownLogin) + offered);
    }
    return false;
  }
  // A login sent in clear can be read by anyone on the way; an empty one gives nothing away.
  if (secret && !control_.Encrypted() && security_ != SmtpSecurity::None &&
      !isLoopback_(control_.PeerAddress().Host()))
    throw NetError(NoEncryption);
  // LOGIN sends the user and the password in Base64 in two steps, each answered 334 until the
  // last, which is answered 235.
  if (login) {
    Expect(Command("AUTH LOGIN"), {334}, "Login");
    Expect(Command(Base64(user_)), {334}, "Login");
    Expect(Command(Base64(password_)), {235}, "Login");
  } else {
    Expect(Command("AUTH PLAIN " + PlainLogin(user_, password_)), {235}, "Login");
  }
  authenticated_ = true;
  return true;
}

std::string SmtpClient::PlainLogin(const std::string& user, const std::string& password) {
  // RFC 4616: no authorization identity, the user, the password, each after a NUL.
  return Base64(std::string(1, '\0') + user + '\0' + password);
}

void SmtpClient::Send(const std::string& sender, const std::vector<std::string>& recipients,
                      const std::string& message) {
  RequireOneLine(sender, "mail sender");
  for (const std::string& recipient : recipients)
    RequireOneLine(recipient, "mail recipient");
  if (!control_.IsOpen())
    throw NetError("Not connected");
  // RSET drops any transaction a failed earlier message left open; its reply is read but not
  // checked.
  Command("RSET");
  LogIn();
  Expect(Command("MAIL FROM:<" + sender + ">"), {250}, "MAIL FROM");
  for (const std::string& recipient : recipients)
    Expect(Command("RCPT TO:<" + recipient + ">"), {250, 251}, "RCPT TO");
  Expect(Command("DATA"), {354}, "DATA");
  SendData(message);
}

void SmtpClient::SendData(const std::string& message) {
  // Transparency: a line that begins with "." gets one more in front.
  std::string data;
  data.reserve(message.size() + message.size() / 64 + 8);
  bool lineStart = true;
  for (const char c : message) {
    if (lineStart && c == '.')
      data += '.';
    data += c;
    // lineStart turns true after each LF, so CRLF and bare LF lines alike have a leading dot
    // doubled: ".x" goes as "..x".
    lineStart = c == '\n';
  }
  if (!lineStart)
    data += "\r\n";
  data += ".\r\n";
  // Time for the bytes at MinimumTransferRate is added to the reply limit: 819200 bytes give 100
  // s, 130 s in all.
  const auto transfer = replyLimit_ + std::chrono::milliseconds(data.size() * 1000 / MinimumTransferRate);
  const Socket::Deadline deadline = Socket::In(transfer);
  control_.SendAll(data, deadline);
  // The reply gets whatever is left of the transfer time, but never less than a full reply limit
  // from now.
  Expect(ReadReply(std::max(deadline, Socket::In(replyLimit_))), {250}, "DATA");
}

void SmtpClient::End() {
  if (control_.IsOpen()) {
    try {
      // One second at most, because the session is ending and a slow server must not hold it.
      const Socket::Deadline deadline = Socket::In(std::chrono::seconds(1));
      control_.SendAll("QUIT\r\n", deadline);
      control_.FinishSending(deadline);  // TLS's close notice, so the server sees a clean end
    } catch (const NetError&) {
      // Ending anyway: the reply is not awaited and a failed QUIT changes nothing.
    }
  }
  control_.Close();
  authenticated_ = false;
}

#include "SmtpClient.h"

#include <QByteArray>
#include <QHostInfo>
#include <algorithm>
#include <cctype>

#include "LineBreak.h"
#include "NetError.h"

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

bool SmtpClient::EndsReply(const Reply& sofar, const std::string& line) const {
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
  for (std::size_t i = 1; i < ehlo.lines.size(); ++i) {
    const std::string text = Upper(TextOf(ehlo.lines[i]));
    if (text == extension || text.rfind(extension + ' ', 0) == 0)
      return true;
  }
  return false;
}

void SmtpClient::Greet() {
  mechanisms_.clear();
  const std::string name = LocalHostName();
  const Reply ehlo = Command("EHLO " + name);
  if (ehlo.code != 250) {
    Expect(Command("HELO " + name), {250}, "HELO");
    return;
  }
  // Not encrypted yet and offered: everything from here on goes through TLS, EHLO included.
  if (!control_.Encrypted() && Offers(ehlo, "STARTTLS")) {
    Expect(Command("STARTTLS"), {220}, "STARTTLS");
    control_.StartTls(host_, Socket::In(replyLimit_));
    Greet();
    return;
  }
  for (const std::string& line : ehlo.lines) {
    const std::string text = TextOf(line);
    const std::string head = Upper(text.substr(0, 5));
    if (head != "AUTH " && head != "AUTH=")
      continue;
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
    if (port_ == implicitTlsPort_)
      control_.StartTls(host_, Socket::In(replyLimit_));
    Expect(ReadReply(), {220}, "Connection");
    Greet();
  } catch (...) {
    End();
    throw;
  }
}

void SmtpClient::Login() {
  Expect(Command("AUTH LOGIN"), {334}, "AUTH LOGIN");
  Expect(Command(Base64(user_)), {334}, "AUTH LOGIN");
  Expect(Command(Base64(password_)), {235}, "AUTH LOGIN");
  authenticated_ = true;
}

void SmtpClient::Send(const std::string& sender, const std::vector<std::string>& recipients,
                      const std::string& message) {
  RequireOneLine(sender, "mail sender");
  for (const std::string& recipient : recipients)
    RequireOneLine(recipient, "mail recipient");
  if (!control_.IsOpen())
    throw NetError("Not connected");
  Command("RSET");
  if (!authenticated_ &&
      std::find(mechanisms_.begin(), mechanisms_.end(), "LOGIN") != mechanisms_.end())
    Login();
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
    lineStart = c == '\n';
  }
  if (!lineStart)
    data += "\r\n";
  data += ".\r\n";
  const auto transfer = replyLimit_ + std::chrono::milliseconds(data.size() * 1000 / MinimumTransferRate);
  const Socket::Deadline deadline = Socket::In(transfer);
  control_.SendAll(data, deadline);
  Expect(ReadReply(std::max(deadline, Socket::In(replyLimit_))), {250}, "DATA");
}

void SmtpClient::End() {
  if (control_.IsOpen()) {
    try {
      control_.SendAll("QUIT\r\n", Socket::In(std::chrono::seconds(1)));
    } catch (const NetError&) {
      // Ending anyway: the reply is not awaited and a failed QUIT changes nothing.
    }
  }
  control_.Close();
  authenticated_ = false;
}

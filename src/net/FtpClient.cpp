#include "FtpClient.h"

#include <algorithm>
#include <cctype>

#include "LineBreak.h"
#include "LocalFile.h"
#include "PassivePort.h"
#include "NetError.h"

namespace {

// PORT for IPv4, EPRT (RFC 2428) where PORT cannot name the address.
std::string DataPortCommand(const SocketAddress& listening) {
  if (listening.IsIpv6())
    return "EPRT |2|" + listening.Host() + "|" + std::to_string(listening.Port()) + "|";
  std::string argument = listening.Host();
  std::replace(argument.begin(), argument.end(), '.', ',');
  return "PORT " + argument + "," + std::to_string(listening.Port() >> 8) + "," +
         std::to_string(listening.Port() & 0xFF);
}

// A line of a FEAT reply names the feature: " AUTH TLS", any case.
bool IsFeature(std::string line, const std::string& feature) {
  line.erase(0, line.find_first_not_of(' '));
  while (!line.empty() && line.back() == ' ')
    line.pop_back();
  return line.size() == feature.size() &&
         std::equal(line.begin(), line.end(), feature.begin(),
                    [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

// ".webcam.jpg.part" beside "webcam.jpg", in the same folder when the name has one.
std::string TemporaryName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return name.substr(0, start) + "." + name.substr(start) + ".part";
}

}  // namespace

bool FtpClient::EndsReply(const Reply& sofar, const std::string& line) const {
  if (sofar.lines.empty()) {
    if (!StartsWithCode(line))
      throw NetError("Not an FTP reply: " + line);
    return line.size() <= 3 || line[3] != '-';
  }
  return line.compare(0, 4, sofar.lines.front().substr(0, 3) + ' ') == 0;
}

std::string FtpClient::Shown(const Reply& reply) const {
  std::string text = reply.lines.front();
  for (std::size_t i = 1; i < reply.lines.size(); ++i)
    text += '\n' + reply.lines[i];
  return text;
}

// An active data connection that did not come: the store is tried again in passive mode. When
// the control connection may still wait for it (no reply yet), the session is opened afresh.
class FtpClient::ActiveFailed {
public:
  bool controlInStep;  // the server has answered everything sent
};

void FtpClient::SetSecurity(Tls tls, const std::string& trustedCertificate) {
  RequireOneLine(trustedCertificate, "trusted certificate");
  tls_ = tls;
  trustedCertificate_ = trustedCertificate;
}

void FtpClient::ExpectLogin(const Reply& reply, std::initializer_list<int> accepted,
                            const std::string& what) const {
  try {
    Expect(reply, accepted, what);
  } catch (const NetError& refused) {
    // 530 is "not logged in": the one reply a user can act on.
    if (reply.code != 530)
      throw;
    throw NetError(std::string(refused.what()) +
                   " - the server refused the user name or password: check them under FTP Account");
  }
}

void FtpClient::ConnectAndLogin() {
  try {
    Connect();
    Expect(ReadReply(), {220}, "Connection");
    StartTlsWhenOffered();
    const Reply user = Command("USER " + user_);
    ExpectLogin(user, {230, 331}, "USER");
    if (user.code == 331)
      ExpectLogin(Command("PASS " + password_), {230}, "PASS");
    if (control_.Encrypted()) {
      Expect(Command("PBSZ 0"), {200}, "PBSZ");
      Expect(Command("PROT P"), {200}, "PROT");
    }
    Expect(Command("TYPE I"), {200}, "TYPE I");
    Expect(Command("SYST"), {200, 215, 500}, "SYST");
    passive_ = passiveWanted_;
    renaming_ = true;
  } catch (...) {
    control_.Close();
    throw;
  }
}

void FtpClient::StartTlsWhenOffered() {
  if (tls_ == Tls::Off)
    return;
  const Reply features = Command("FEAT");
  const bool offered =
      features.code == 211 && std::any_of(features.lines.begin() + 1, features.lines.end(),
                                          [](const std::string& line) { return IsFeature(line, "AUTH TLS"); });
  if (offered && Command("AUTH TLS").code == 234) {
    control_.StartTls(host_, Socket::In(replyLimit_), trustedCertificate_);
    return;
  }
  if (tls_ == Tls::Required)
    throw NetError("the server offers no TLS, and TLS is required");
}

void FtpClient::ChangeDir(const std::string& path) {
  RequireOneLine(path, "FTP path");
  Expect(Command("CWD " + path), {200, 250}, "CWD");
  directory_ = path;
}

void FtpClient::Store(const std::string& localFile, const std::string& remoteName) {
  RequireOneLine(remoteName, "FTP file name");
  if (!control_.IsOpen())
    throw NetError("Not connected");
  const LocalFile file(localFile);  // a missing file fails before the server is asked
  if (!renaming_) {
    Transfer(file, remoteName);
    return;
  }
  const std::string temporary = TemporaryName(remoteName);
  Transfer(file, temporary);
  Rename(temporary, remoteName);
  if (!renaming_) {
    // This picture still goes out, under its own name; the temporary one stays unused.
    Command("DELE " + temporary);
    Transfer(file, remoteName);
  }
}

void FtpClient::Rename(const std::string& from, const std::string& to) {
  if (Command("RNFR " + from).code != 350) {
    renaming_ = false;
    return;
  }
  const Reply renamed = Command("RNTO " + to);
  if (renamed.code / 100 == 2)
    return;
  // Some servers will not rename over an existing file; where the target cannot go either, the
  // refused rename is the reason.
  if (Command("DELE " + to).code / 100 != 2)
    Expect(renamed, {250}, "RNTO");
  Expect(Command("RNFR " + from), {350}, "RNFR");
  Expect(Command("RNTO " + to), {200, 250}, "RNTO");
}

void FtpClient::Transfer(const LocalFile& file, const std::string& name) {
  if (!passive_) {
    try {
      TransferActive(file, name);
      return;
    } catch (const ActiveFailed& failed) {
      passive_ = true;
      if (!failed.controlInStep) {
        // The server may still be trying to reach this side: a fresh session.
        control_.Close();
        ConnectAndLogin();
        passive_ = true;
        if (!directory_.empty())
          ChangeDir(directory_);
      }
    }
  }
  TransferPassive(file, name);
}

void FtpClient::TransferActive(const LocalFile& file, const std::string& name) {
  const Socket::Deadline connected = Socket::In(ActiveConnectionLimit);
  Socket listener(abort_);
  listener.Listen(control_.LocalAddress());
  Socket data(abort_);
  try {
    if (CommandBy(DataPortCommand(listener.LocalAddress()), connected).code != 200)
      throw ActiveFailed{true};
    const Reply store = CommandBy("STOR " + name, connected);
    if (store.code == 425 || store.code == 426)
      throw ActiveFailed{true};
    Expect(store, {125, 150}, "STOR");
    data = AcceptFromServer(listener, connected);
  } catch (const NetError&) {
    if (abort_.Raised() || !control_.IsOpen())
      throw;
    throw ActiveFailed{false};
  }
  listener.Close();
  SendOver(data, file);
}

void FtpClient::TransferPassive(const LocalFile& file, const std::string& name) {
  Socket data = ConnectToServer();
  Expect(Command("STOR " + name), {125, 150}, "STOR");
  SendOver(data, file);
}

Socket FtpClient::ConnectToServer() {
  const SocketAddress server = control_.PeerAddress();
  Reply reply = Command("EPSV");
  int port = 0;
  if (reply.code == 229) {
    port = PassivePort::FromEpsv(reply.lines.back());
  } else {
    reply = Command("PASV");
    Expect(reply, {227}, "PASV");
    port = PassivePort::FromPasv(reply.lines.back());
  }
  Socket data(abort_);
  data.Connect(server.WithPort(port), ConnectTimeLimit);
  return data;
}

void FtpClient::SendOver(Socket& data, const LocalFile& file) {
  // The server answers once it has read everything, so its reply shares the transfer's time.
  const Socket::Deadline transferred = Socket::In(
      replyLimit_ + std::chrono::milliseconds(file.Size() * 1000 / minimumTransferRate_));
  if (control_.Encrypted())
    data.StartTls(host_, transferred, trustedCertificate_, &control_);
  file.SendTo(data, transferred);
  data.FinishSending(transferred);
  const Reply done = ReadReply(std::max(transferred, Socket::In(replyLimit_)));
  data.Close();
  if (done.code == 426 || done.code == 450) {
    Expect(ReadReply(), {226, 225}, "STOR");
    return;
  }
  Expect(done, {225, 226, 250}, "STOR");
}

FtpClient::Reply FtpClient::CommandBy(const std::string& line, Socket::Deadline deadline) {
  control_.SendAll(line + "\r\n", deadline);
  return ReadReply(deadline);
}

Socket FtpClient::AcceptFromServer(Socket& listener, Socket::Deadline deadline) {
  // Anyone may reach the listening port; only the server gets the file.
  const SocketAddress server = control_.PeerAddress();
  for (;;) {
    Socket data = listener.Accept(deadline);
    if (data.PeerAddress().SameHost(server))
      return data;
  }
}

void FtpClient::Disconnect() {
  control_.Close();
  abort_.Clear();
}

bool FtpClient::Connected() {
  return control_.IdleAndOpen();
}

#include "FtpClient.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <random>

#include "LineBreak.h"
#include "LocalFile.h"
#include "NetTimeout.h"
#include "PassivePort.h"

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

// Eight hex digits, different for every session of every run.
std::string SessionToken() {
  static std::mt19937 random{std::random_device{}()};
  static std::mutex lock;
  const std::lock_guard<std::mutex> hold(lock);
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(random()));
  return text;
}

// Refusals of a STOR that may be about the name: a server that forbids names beginning with a
// dot, or names it does not know, says 550 or 553.
bool RefusesTheName(int code) {
  return code == 550 || code == 553;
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

// An active data connection that did not come: the store is tried again in passive mode.
class FtpClient::ActiveFailed {};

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
    // 530 to the password is "not logged in": the user name or the password is wrong. (A 530 to
    // USER has other reasons too, such as a server that wants TLS first.)
    if (reply.code != 530)
      throw;
    throw NetError(std::string(refused.what()) +
                   " - the server refused the user name or password: check them under FTP Account");
  }
}

std::string FtpClient::Account() const {
  return host_ + ' ' + std::to_string(port_) + ' ' + user_;
}

void FtpClient::ConnectAndLogin() {
  try {
    Connect();
    Expect(ReadReply(), {220}, "Connection");
    StartTls();
    const Reply user = Command("USER " + user_);
    Expect(user, {230, 331}, "USER");
    if (user.code == 331)
      ExpectLogin(Command("PASS " + password_), {230}, "PASS");
    if (control_.Encrypted()) {
      Expect(Command("PBSZ 0"), {200}, "PBSZ");
      Expect(Command("PROT P"), {200}, "PROT");
    }
    Expect(Command("TYPE I"), {200}, "TYPE I");
    Expect(Command("SYST"), {200, 215, 500}, "SYST");
    if (namingFor_ != Account()) {
      naming_ = Naming::HiddenTemporary;
      namingFor_ = Account();
    }
    session_ = SessionToken();
  } catch (...) {
    control_.Close();
    throw;
  }
}

void FtpClient::StartTls() {
  if (tls_ == Tls::Off)
    return;
  // Asked whatever FEAT would say: some servers take AUTH TLS without listing it.
  const Reply auth = Command("AUTH TLS");
  if (auth.code == 234) {
    control_.StartTls(host_, Socket::In(replyLimit_), trustedCertificate_);
    return;
  }
  if (tls_ == Tls::Required)
    throw NetError("the server offers no TLS, and TLS is required");
  if (auth.code / 100 != 5)
    Expect(auth, {234}, "AUTH TLS");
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
  try {
    StoreNamed(file, remoteName);
  } catch (const ActiveFailed&) {
    // Passive from now on for this account. A control connection that may still wait for the
    // server's connection is replaced by a fresh session, under a temporary name of its own
    // that the stale one cannot hold.
    passiveFor_ = Account();
    if (!control_.IsOpen()) {
      ConnectAndLogin();
      if (!directory_.empty())
        ChangeDir(directory_);
    }
    StoreNamed(file, remoteName);
  }
  RemoveLeftovers();
}

void FtpClient::StoreNamed(const LocalFile& file, const std::string& remoteName) {
  // A naming whose name the server refuses gives way to the next, which stays once it works; a
  // server that refuses them all refuses the store.
  for (Naming naming = naming_;; naming = static_cast<Naming>(static_cast<int>(naming) + 1)) {
    try {
      naming_ = StoreAs(file, remoteName, naming);
      return;
    } catch (const StoreRefused& refused) {
      if (naming == Naming::Direct || !RefusesTheName(refused.code))
        throw;
    }
  }
}

FtpClient::Naming FtpClient::StoreAs(const LocalFile& file, const std::string& name, Naming naming) {
  if (naming == Naming::Direct) {
    Transfer(file, name);
    return naming;
  }
  const std::string temporary = TemporaryName(name, naming);
  try {
    Transfer(file, temporary);
    if (Rename(temporary, name))
      return naming;
  } catch (const StoreRefused&) {
    throw;  // nothing was made under the name
  } catch (...) {
    leftovers_.push_back(temporary);
    throw;
  }
  // This picture still goes out, under its own name; the temporary one goes.
  Command("DELE " + temporary);
  Transfer(file, name);
  return Naming::Direct;
}

std::string FtpClient::TemporaryName(const std::string& name, Naming naming) const {
  // ".webcam.jpg.1f2e3d4c.part" beside "webcam.jpg", in the same folder when the name has one.
  const std::size_t slash = name.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return name.substr(0, start) + (naming == Naming::HiddenTemporary ? "." : "") + name.substr(start) +
         '.' + session_ + ".part";
}

bool FtpClient::Rename(const std::string& from, const std::string& to) {
  if (Command("RNFR " + from).code != 350)
    return false;
  const Reply renamed = Command("RNTO " + to);
  if (renamed.code / 100 == 2)
    return true;
  // Some servers will not rename over an existing file; where the target cannot go either, the
  // refused rename is the reason.
  if (Command("DELE " + to).code / 100 != 2)
    Expect(renamed, {250}, "RNTO");
  Expect(Command("RNFR " + from), {350}, "RNFR");
  Expect(Command("RNTO " + to), {200, 250}, "RNTO");
  return true;
}

void FtpClient::RemoveLeftovers() {
  try {
    for (auto left = leftovers_.begin(); left != leftovers_.end();) {
      const int code = Command("DELE " + *left).code;
      left = code / 100 == 2 || code == 550 ? leftovers_.erase(left) : left + 1;
    }
  } catch (const NetError&) {
    // The picture is stored; a connection lost here shows at the next period.
  }
}

void FtpClient::Transfer(const LocalFile& file, const std::string& name) {
  if (Passive())
    TransferPassive(file, name);
  else
    TransferActive(file, name);
}

void FtpClient::TransferActive(const LocalFile& file, const std::string& name) {
  const Socket::Deadline connected = Socket::In(ActiveConnectionLimit);
  Socket listener(abort_);
  listener.Listen(control_.LocalAddress());
  Socket data(abort_);
  try {
    if (CommandBy(DataPortCommand(listener.LocalAddress()), connected).code != 200)
      throw ActiveFailed{};
    const Reply store = CommandBy("STOR " + name, connected);
    if (store.code == 425 || store.code == 426)
      throw ActiveFailed{};
    ExpectStoreStarted(store);
    data = AcceptFromServer(listener, connected);
  } catch (const NetTimeout&) {
    // The server may still be trying to reach this side and answer later: this session is done.
    control_.Close();
    throw ActiveFailed{};
  }
  listener.Close();
  SendOver(data, file);
}

void FtpClient::TransferPassive(const LocalFile& file, const std::string& name) {
  Socket data = ConnectToServer();
  ExpectStoreStarted(Command("STOR " + name));
  SendOver(data, file);
}

void FtpClient::ExpectStoreStarted(const Reply& reply) const {
  if (reply.code != 125 && reply.code != 150)
    throw StoreRefused("STOR refused: " + Shown(reply), reply.code);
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
    try {
      Expect(ReadReply(Socket::In(SecondReplyLimit)), {226, 225}, "STOR");
    } catch (const NetTimeout&) {
      Expect(done, {226, 225}, "STOR");  // no final reply: the first one is the reason
    }
    return;
  }
  Expect(done, {225, 226, 250}, "STOR");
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
  abort_.Clear();
  if (control_.IsOpen())
    SayGoodbye();
  control_.Close();
}

void FtpClient::SayGoodbye() {
  const Socket::Deadline deadline = Socket::In(GoodbyeLimit);
  try {
    std::string commands;
    for (const std::string& name : leftovers_)
      commands += "DELE " + name + "\r\n";
    control_.SendAll(commands + "QUIT\r\n", deadline);
    if (!leftovers_.empty()) {
      // The server works through the commands in order; its goodbye comes after the deletions.
      while (control_.ReadLine(deadline).rfind("221 ", 0) != 0) {
      }
      leftovers_.clear();
    }
    control_.FinishSending(deadline);
  } catch (const NetError&) {
    // Ending anyway: a server that has gone or does not answer in time changes nothing.
  }
}

bool FtpClient::Connected() {
  return control_.IdleAndOpen();
}

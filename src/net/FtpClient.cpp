#include "FtpClient.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LineBreak.h"
#include "NetError.h"

namespace {

// The local file, open for reading (others may go on reading and writing it meanwhile), closed
// when this ends.
class LocalFile {
public:
  explicit LocalFile(const std::string& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ < 0)
      throw NetError("Cannot open " + path);
  }
  ~LocalFile() { ::close(descriptor_); }
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;

  std::size_t Size() const {
    struct stat status {};
    return ::fstat(descriptor_, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
  }

  // Its bytes through the data connection, start to end.
  void SendTo(Socket& data, Socket::Deadline deadline) const {
    char chunk[65536];
    for (;;) {
      const ssize_t got = ::read(descriptor_, chunk, sizeof chunk);
      if (got == 0)
        return;
      if (got < 0)
        throw NetError("Cannot read the local file");
      data.SendAll(chunk, static_cast<std::size_t>(got), deadline);
    }
  }

private:
  int descriptor_;
};

// PORT for IPv4, EPRT (RFC 2428) where PORT cannot name the address.
std::string DataPortCommand(const SocketAddress& listening) {
  if (listening.IsIpv6())
    return "EPRT |2|" + listening.Host() + "|" + std::to_string(listening.Port()) + "|";
  std::string argument = listening.Host();
  std::replace(argument.begin(), argument.end(), '.', ',');
  return "PORT " + argument + "," + std::to_string(listening.Port() >> 8) + "," +
         std::to_string(listening.Port() & 0xFF);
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

void FtpClient::ConnectAndLogin() {
  try {
    Connect();
    Expect(ReadReply(), {220}, "Connection");
    const Reply user = Command("USER " + user_);
    Expect(user, {230, 331}, "USER");
    if (user.code == 331)
      Expect(Command("PASS " + password_), {230}, "PASS");
    Expect(Command("TYPE I"), {200}, "TYPE I");
    Expect(Command("SYST"), {200, 215, 500}, "SYST");
  } catch (...) {
    control_.Close();
    throw;
  }
}

void FtpClient::ChangeDir(const std::string& path) {
  RequireOneLine(path, "FTP path");
  Expect(Command("CWD " + path), {200, 250}, "CWD");
}

void FtpClient::Store(const std::string& localFile, const std::string& remoteName) {
  RequireOneLine(remoteName, "FTP file name");
  if (!control_.IsOpen())
    throw NetError("Not connected");
  const LocalFile file(localFile);  // a missing file fails before the server is asked
  Socket listener(abort_);
  listener.Listen(control_.LocalAddress());
  Expect(Command(DataPortCommand(listener.LocalAddress())), {200}, "PORT");
  Expect(Command("STOR " + remoteName), {125, 150}, "STOR");
  // The server answers once it has read everything, so its reply shares the transfer's time.
  const Socket::Deadline transferred = Socket::In(
      replyLimit_ + std::chrono::milliseconds(file.Size() * 1000 / minimumTransferRate_));
  {
    Socket data = AcceptFromServer(listener);
    listener.Close();
    file.SendTo(data, transferred);
  }
  const Reply done = ReadReply(std::max(transferred, Socket::In(replyLimit_)));
  if (done.code == 426 || done.code == 450) {
    Expect(ReadReply(), {226, 225}, "STOR");
    return;
  }
  Expect(done, {225, 226, 250}, "STOR");
}

Socket FtpClient::AcceptFromServer(Socket& listener) {
  // Anyone may reach the listening port; only the server gets the file.
  const SocketAddress server = control_.PeerAddress();
  const Socket::Deadline deadline = Socket::In(replyLimit_);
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

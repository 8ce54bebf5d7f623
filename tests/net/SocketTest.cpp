#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <thread>

#include "AbortSignal.h"
#include "NetError.h"
#include "Socket.h"

namespace {

using namespace std::chrono_literals;

// A peer on loopback that sends the given bytes to whoever connects, then keeps the line open.
class Peer {
public:
  explicit Peer(QByteArray greeting) : greeting_(std::move(greeting)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* client = server_.nextPendingConnection();
      client->write(greeting_);
      client->flush();
    });
  }
  int Port() const { return server_.serverPort(); }

private:
  QByteArray greeting_;
  QTcpServer server_;
};

// Reads on a helper thread while this thread serves the peer.
std::string ReadLineServed(Socket& socket, Socket::Limit limit, std::string& error) {
  std::string line;
  std::thread reader([&] {
    try {
      line = socket.ReadLine(Socket::In(limit));
    } catch (const NetError& e) {
      error = e.what();
    }
  });
  while (line.empty() && error.empty())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  reader.join();
  return line;
}

}  // namespace

TEST(Socket, ReadsLinesWithoutTheirLineEnds) {
  Peer peer("220 first\r\n220-second\n");
  AbortSignal abort;
  Socket socket(abort);
  socket.Connect("127.0.0.1", peer.Port(), 2s);
  std::string error;
  EXPECT_EQ(ReadLineServed(socket, 2s, error), "220 first");
  EXPECT_EQ(ReadLineServed(socket, 2s, error), "220-second");
  EXPECT_TRUE(error.empty());
}

TEST(Socket, ALineLongerThanTheLimitIsAnError) {
  Peer peer(QByteArray(Socket::MaxLineLength + 10, 'x') + "\r\n");
  AbortSignal abort;
  Socket socket(abort);
  socket.Connect("127.0.0.1", peer.Port(), 2s);
  std::string error;
  ReadLineServed(socket, 2s, error);
  EXPECT_EQ(error, "Reply line too long");
}

TEST(Socket, WaitsEndAtTheirLimitOrAtOnceOnAbort) {
  Peer silent("");
  AbortSignal abort;
  Socket socket(abort);
  socket.Connect("127.0.0.1", silent.Port(), 2s);
  std::string error;
  ReadLineServed(socket, 300ms, error);
  EXPECT_EQ(error, "Timed out waiting to read a reply");

  abort.Raise();
  error.clear();
  const auto started = std::chrono::steady_clock::now();
  ReadLineServed(socket, 30s, error);
  EXPECT_EQ(error, "Aborted while waiting to read a reply");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

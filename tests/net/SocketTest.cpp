#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <functional>
#include <thread>

#include "AbortSignal.h"
#include "NetError.h"
#include "ServerProcess.h"
#include "Socket.h"
#include "TestCertificates.h"
#include "UntrustedCertificate.h"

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

// Runs the work on a helper thread while this thread serves the peer; what the work wrote is
// read only after the thread is joined.
void RunServed(const std::function<void()>& work) {
  std::atomic<bool> finished = false;
  std::thread helper([&] {
    work();
    finished = true;
  });
  while (!finished)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  helper.join();
}

std::string ReadLineServed(Socket& socket, Socket::Limit limit, std::string& error) {
  std::string line;
  RunServed([&] {
    try {
      line = socket.ReadLine(Socket::In(limit));
    } catch (const NetError& e) {
      error = e.what();
    }
  });
  return line;
}

// The certificate's SHA-256 fingerprint as the openssl tool prints it.
std::string ToolFingerprint(const QString& certificate) {
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"), certificate,
                                            QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                            QStringLiteral("-sha256")});
  openssl.waitForFinished(30000);
  const QString printed = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
  return printed.mid(printed.indexOf(u'=') + 1).toStdString();
}

struct TlsPeer {
  TlsPeer(const QString& certificate, const QString& key, const QString& mode = QString())
      : server(QStringLiteral("/usr/bin/python3"),
               {TestServersDir() + QStringLiteral("/tls_peer.py"), certificate, key, mode}) {}
  ServerProcess server;
};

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

// The system's trust store decides unless the user trusted one certificate for the host: then
// exactly that certificate connects, whoever signed it, and every other one is refused with what
// the user needs to decide, including the fingerprint trusted before.
TEST(Socket, TrustsTheSystemStoreOrExactlyTheCertificateTheUserTrusted) {
  const TestCertificates& certificates = Certificates();
  const std::string signedPrint = ToolFingerprint(certificates.serverCertificate);
  const std::string selfSignedPrint = ToolFingerprint(certificates.rogueCertificate);
  ASSERT_EQ(signedPrint.size(), 95u);
  struct Case {
    const char* what;
    bool selfSigned;
    std::string trusted;
    bool connects;
  };
  const Case cases[] = {
      {"signed by a trusted authority", false, "", true},
      {"self-signed, never trusted", true, "", false},
      {"self-signed, trusted", true, selfSignedPrint, true},
      {"self-signed, another one trusted", true, signedPrint, false},
      {"signed by a trusted authority, another one trusted", false, selfSignedPrint, false},
  };
  for (const Case& c : cases) {
    TlsPeer peer(c.selfSigned ? certificates.rogueCertificate : certificates.serverCertificate,
                 c.selfSigned ? certificates.rogueKey : certificates.serverKey);
    AbortSignal abort;
    Socket socket(abort);
    socket.Connect("127.0.0.1", peer.server.Port(), 5s);
    try {
      socket.StartTls("127.0.0.1", Socket::In(10s), c.trusted);
      EXPECT_TRUE(c.connects) << c.what;
      EXPECT_EQ(socket.ReadLine(Socket::In(10s)), "220 hello") << c.what;
    } catch (const UntrustedCertificate& refused) {
      EXPECT_FALSE(c.connects) << c.what;
      EXPECT_FALSE(socket.IsOpen()) << c.what;
      EXPECT_EQ(refused.Host(), "127.0.0.1");
      EXPECT_EQ(refused.Subject(), "CN = localhost") << c.what;
      EXPECT_EQ(refused.Sha256(), c.selfSigned ? selfSignedPrint : signedPrint) << c.what;
      EXPECT_EQ(refused.PreviousFingerprint(), c.trusted) << c.what;
      EXPECT_EQ(refused.Changed(), !c.trusted.empty()) << c.what;
      EXPECT_TRUE(QString::fromStdString(refused.what()).startsWith(QStringLiteral("certificate not trusted")));
      const QDateTime from = QDateTime::fromString(QString::fromStdString(refused.ValidFrom()),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      const QDateTime until = QDateTime::fromString(QString::fromStdString(refused.ValidUntil()),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      EXPECT_EQ(from.daysTo(until), 2) << refused.ValidFrom() << " " << refused.ValidUntil();
    }
  }
}

TEST(Socket, AServerWithoutTlsFailsTheHandshakeWithoutACertificateQuestion) {
  Certificates();  // the process's TLS context reads the trust store once: the tests' own first
  Peer plain("220 plain text\r\n");
  AbortSignal abort;
  Socket socket(abort);
  socket.Connect("127.0.0.1", plain.Port(), 2s);
  std::string error;
  RunServed([&] {
    try {
      socket.StartTls("127.0.0.1", Socket::In(5s));
    } catch (const UntrustedCertificate&) {
      error = "certificate question";
    } catch (const NetError& e) {
      error = e.what();
    }
  });
  EXPECT_TRUE(QString::fromStdString(error).startsWith(QStringLiteral("TLS handshake failed"))) << error;
}

// The end of sending over TLS carries TLS's close notice, so the peer can tell a clean end from
// a cut connection; closing without it is a cut one.
TEST(Socket, FinishingSendingEndsTlsWithItsCloseNotice) {
  const TestCertificates& certificates = Certificates();
  TlsPeer peer(certificates.serverCertificate, certificates.serverKey);
  for (const bool finished : {true, false}) {
    AbortSignal abort;
    Socket socket(abort);
    socket.Connect("127.0.0.1", peer.server.Port(), std::chrono::seconds(5));
    socket.StartTls("127.0.0.1", Socket::In(std::chrono::seconds(5)));
    EXPECT_EQ(socket.ReadLine(Socket::In(std::chrono::seconds(5))), "220 hello");
    if (finished)
      socket.FinishSending(Socket::In(std::chrono::seconds(5)));
    socket.Close();
    EXPECT_TRUE(peer.server.WaitForOutput(finished ? QStringLiteral("END WITH CLOSE NOTIFY")
                                                   : QStringLiteral("END WITHOUT CLOSE NOTIFY"),
                                          5000))
        << peer.server.Output().toStdString();
  }
}

// A peer that closes while a large send over TLS is under way: the send fails as an error and the
// process lives on (with SIGPIPE at its default the process would end here, exit 141).
TEST(Socket, APeerThatClosesDuringATlsSendFailsTheSend) {
  const TestCertificates& certificates = Certificates();
  TlsPeer peer(certificates.serverCertificate, certificates.serverKey, QStringLiteral("closes"));
  AbortSignal abort;
  Socket socket(abort);
  socket.Connect("127.0.0.1", peer.server.Port(), 5s);
  socket.StartTls("127.0.0.1", Socket::In(10s));
  ASSERT_EQ(socket.ReadLine(Socket::In(10s)), "220 hello");
  const std::string picture(4 << 20, 'j');
  std::string error;
  try {
    for (int round = 0; round < 16; ++round)
      socket.SendAll(picture.data(), picture.size(), Socket::In(10s));
  } catch (const NetError& failure) {
    error = failure.what();
  }
  EXPECT_FALSE(error.empty()) << "64 MiB went to a peer that had closed";
}

// With the server's certificate trusted, a handshake that fails for another reason (here the
// server demands a client certificate) keeps that reason and raises no certificate question.
TEST(Socket, AHandshakeFailureAfterATrustedCertificateKeepsItsOwnReason) {
  const TestCertificates& certificates = Certificates();
  TlsPeer peer(certificates.rogueCertificate, certificates.rogueKey, QStringLiteral("clientcert"));
  AbortSignal abort;
  Socket socket(abort);
  socket.Connect("127.0.0.1", peer.server.Port(), 5s);
  const std::string trusted = ToolFingerprint(certificates.rogueCertificate);
  std::string error;
  try {
    socket.StartTls("127.0.0.1", Socket::In(10s), trusted);
  } catch (const UntrustedCertificate& refused) {
    FAIL() << "a certificate question for the trusted certificate: " << refused.what();
  } catch (const NetError& failure) {
    error = failure.what();
  }
  EXPECT_TRUE(QString::fromStdString(error).startsWith(QStringLiteral("TLS handshake failed"))) << error;
  EXPECT_FALSE(socket.IsOpen());
}

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <thread>

#include "NetError.h"
#include "SmtpClient.h"
#include "SmtpServers.h"

namespace {

const std::string Message =
    "From: a@x.org\r\nTo: b@y.org\r\nSubject: t\r\n\r\nfirst\r\n.hidden dot\r\n..two\r\n";

}  // namespace

// The exchange against a real server in each of its ways: the login it received, TLS before the
// login where the server offers it, HELO where EHLO is refused, the dot-stuffed body intact.
TEST(SmtpClient, SendsThroughEveryKindOfServer) {
  struct Case {
    const char* mode;
    bool encrypted;
    QStringList commands;
  };
  const Case cases[] = {
      {"plain", false, {"EHLO", "AUTH"}},
      {"starttls", true, {"EHLO", "STARTTLS", "EHLO", "AUTH"}},
      {"implicit", true, {"EHLO", "AUTH"}},
      {"helo", false, {"EHLO", "HELO"}},
  };
  for (const Case& c : cases) {
    SmtpServer server(QString::fromLatin1(c.mode));
    SmtpClient smtp(SmtpClient::ReplyTimeLimit,
                    QString::fromLatin1(c.mode) == QStringLiteral("implicit") ? server.server.Port() : 465);
    smtp.SetServer("127.0.0.1", server.server.Port(), "webcam", "s3cret pass");
    smtp.Open();
    EXPECT_EQ(smtp.Encrypted(), c.encrypted) << c.mode;
    smtp.Send("a@x.org", {"b@y.org", "c@z.org"}, Message);
    smtp.End();
    const QJsonObject mail = server.Mail();
    ASSERT_FALSE(mail.isEmpty()) << c.mode;
    EXPECT_EQ(mail[QStringLiteral("tls")].toBool(), c.encrypted) << c.mode;
    EXPECT_EQ(mail[QStringLiteral("from")].toString(), QStringLiteral("a@x.org"));
    EXPECT_EQ(mail[QStringLiteral("to")].toVariant().toStringList(),
              (QStringList{QStringLiteral("b@y.org"), QStringLiteral("c@z.org")}));
    EXPECT_TRUE(mail[QStringLiteral("raw")].toString().endsWith(
        QStringLiteral("first\r\n.hidden dot\r\n..two\r\n")))
        << mail[QStringLiteral("raw")].toString().toStdString();
    const bool login = QString::fromLatin1(c.mode) != QStringLiteral("helo");
    EXPECT_EQ(mail[QStringLiteral("login")].toString(), login ? QStringLiteral("webcam") : QString());
    EXPECT_EQ(mail[QStringLiteral("password")].toString(),
              login ? QStringLiteral("s3cret pass") : QString());
    EXPECT_EQ(server.Commands(), c.commands) << c.mode;
  }
}

TEST(SmtpClient, AnEmptyUserNameStillLogsIn) {
  SmtpServer server(QStringLiteral("plain"));
  SmtpClient smtp;
  smtp.SetServer("127.0.0.1", server.server.Port(), "", "");
  smtp.Open();
  smtp.Send("a@x.org", {"b@y.org"}, Message);
  EXPECT_EQ(server.Mail()[QStringLiteral("login")].toString(), QString());
  EXPECT_TRUE(server.Commands().contains(QStringLiteral("AUTH")));
}

// Each refusal ends the attempt with an error that names the step and shows the server's reply;
// a certificate nobody trusts ends it before the login crosses the network.
TEST(SmtpClient, RefusalsAndUntrustedCertificatesAreErrors) {
  const std::pair<const char*, const char*> refusals[] = {
      {"refuse-mail", "MAIL FROM refused: 550 sender refused"},
      {"refuse-rcpt", "RCPT TO refused: 550 recipient refused"},
      {"refuse-data", "DATA refused: 554 message refused"},
  };
  for (const auto& [mode, shown] : refusals) {
    SmtpServer server(QString::fromLatin1(mode));
    SmtpClient smtp;
    smtp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
    smtp.Open();
    try {
      smtp.Send("a@x.org", {"b@y.org"}, Message);
      ADD_FAILURE() << mode << " passed";
    } catch (const NetError& error) {
      EXPECT_STREQ(error.what(), shown);
    }
  }
  SmtpServer rogue(QStringLiteral("rogue"));
  SmtpClient smtp;
  smtp.SetServer("127.0.0.1", rogue.server.Port(), "u", "p");
  try {
    smtp.Open();
    ADD_FAILURE() << "an untrusted certificate was taken";
  } catch (const NetError& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("certificate")))
        << error.what();
  }
  EXPECT_FALSE(smtp.Connected());
  EXPECT_FALSE(rogue.Commands().contains(QStringLiteral("AUTH")));
}

TEST(SmtpClient, LineBreaksThatWouldInjectCommandsAreRefused) {
  SmtpClient smtp;
  EXPECT_THROW(smtp.SetServer("host\r\nQUIT", 25, "u", "p"), NetError);
  EXPECT_THROW(smtp.SetServer("host", 25, "u\nRSET", "p"), NetError);
  SmtpServer server(QStringLiteral("plain"));
  smtp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
  smtp.Open();
  EXPECT_THROW(smtp.Send("a@x.org>\r\nRCPT TO:<evil@x.org", {"b@y.org"}, Message), NetError);
  EXPECT_THROW(smtp.Send("a@x.org", {"b@y.org\nDATA"}, Message), NetError);
}

// A server that never answers: the wait ends at the limit, or at once when aborted.
TEST(SmtpClient, ASilentServerTimesOutOrIsAbortedAtOnce) {
  SmtpServer server(QStringLiteral("silent"));
  QElapsedTimer elapsed;
  {
    SmtpClient smtp(std::chrono::milliseconds(1500));
    smtp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
    elapsed.start();
    EXPECT_THROW(smtp.Open(), NetError);
    EXPECT_GE(elapsed.elapsed(), 1400);
    EXPECT_LT(elapsed.elapsed(), 5000);
  }
  SmtpClient smtp;
  smtp.SetServer("127.0.0.1", server.server.Port(), "u", "p");
  std::thread aborter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    smtp.Abort();
  });
  elapsed.start();
  EXPECT_THROW(smtp.Open(), NetError);
  EXPECT_LT(elapsed.elapsed(), 5000);
  aborter.join();
}

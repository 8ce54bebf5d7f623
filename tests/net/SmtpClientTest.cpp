#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <thread>

#include "NetError.h"
#include "SmtpClient.h"
#include "SmtpServers.h"
#include "UntrustedCertificate.h"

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
    SmtpClient smtp;
    smtp.SetServer("127.0.0.1", server.server.Port(), "webcam", "s3cret pass");
    smtp.SetSecurity(QString::fromLatin1(c.mode) == QStringLiteral("implicit")
                         ? SmtpSecurity::TlsFromStart
                         : SmtpSecurity::StartTlsWhenOffered);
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

// Each security choice against servers with and without STARTTLS: what was said, whether the
// login crossed, and the refusal "the server offers no encryption" where TLS is required.
TEST(SmtpClient, SecurityChoices) {
  struct Case {
    const char* mode;
    SmtpSecurity security;
    bool sent;
    QStringList commands;
  };
  const Case cases[] = {
      {"plain", SmtpSecurity::StartTlsRequired, false, {"EHLO"}},
      {"helo", SmtpSecurity::StartTlsRequired, false, {"EHLO"}},
      {"starttls", SmtpSecurity::StartTlsRequired, true, {"EHLO", "STARTTLS", "EHLO", "AUTH"}},
      {"starttls", SmtpSecurity::None, true, {"EHLO"}},  // the server offers no login in clear
      {"plain", SmtpSecurity::None, true, {"EHLO", "AUTH"}},
  };
  for (const Case& c : cases) {
    SmtpServer server(QString::fromLatin1(c.mode));
    SmtpClient smtp;
    smtp.SetServer("127.0.0.1", server.server.Port(), "webcam", "pw");
    smtp.SetSecurity(c.security);
    try {
      smtp.Open();
      smtp.Send("a@x.org", {"b@y.org"}, Message);
      EXPECT_TRUE(c.sent) << c.mode;
    } catch (const NetError& error) {
      EXPECT_FALSE(c.sent) << c.mode << ": " << error.what();
      EXPECT_STREQ(error.what(), SmtpClient::NoEncryption) << c.mode;
    }
    smtp.End();
    // The server prints each command as it comes: wait until it has had its say.
    if (c.sent)
      EXPECT_FALSE(server.Mail().isEmpty()) << c.mode;
    else
      server.server.WaitForOutput(QStringLiteral("CMD ") + c.commands.back(), 5000);
    EXPECT_EQ(server.Commands(), c.commands) << c.mode;
  }
}

// A server elsewhere that offers a login but no STARTTLS (or whose STARTTLS line was removed on
// the way) never sees the password; without one, or with "None" chosen, the mail goes in clear.
TEST(SmtpClient, NoPasswordInClearToAServerElsewhere) {
  struct Case {
    std::string user;
    SmtpSecurity security;
    bool sent;
  };
  const Case cases[] = {
      {"webcam", SmtpSecurity::StartTlsWhenOffered, false},
      {"", SmtpSecurity::StartTlsWhenOffered, true},
      {"webcam", SmtpSecurity::None, true},
  };
  for (const Case& c : cases) {
    SmtpServer server(QStringLiteral("plain"));
    std::string asked;  // the server's address, as the decision was asked about it
    SmtpClient smtp(SmtpClient::ReplyTimeLimit, [&asked](const std::string& address) {
      asked = address;
      return false;
    });
    smtp.SetServer("127.0.0.1", server.server.Port(), c.user, c.user.empty() ? "" : "pw");
    smtp.SetSecurity(c.security);
    smtp.Open();
    if (c.sent) {
      smtp.Send("a@x.org", {"b@y.org"}, Message);
      EXPECT_FALSE(server.Mail().isEmpty()) << c.user;
    } else {
      try {
        smtp.Send("a@x.org", {"b@y.org"}, Message);
        ADD_FAILURE() << "the login went in clear";
      } catch (const NetError& error) {
        EXPECT_STREQ(error.what(), SmtpClient::NoEncryption);
      }
      EXPECT_FALSE(server.Commands().contains(QStringLiteral("AUTH")));
      EXPECT_EQ(asked, "127.0.0.1");
    }
  }
  for (const char* loopback : {"127.0.0.1", "127.10.11.12", "::1", "::ffff:127.0.0.1"})
    EXPECT_TRUE(SmtpClient::IsLoopback(loopback)) << loopback;
  for (const char* elsewhere : {"192.0.2.1", "198.51.100.127", "::ffff:192.0.2.1", "2001:db8::1"})
    EXPECT_FALSE(SmtpClient::IsLoopback(elsewhere)) << elsewhere;
}

// A self-signed certificate is refused with its fingerprint; trusted by that fingerprint it is
// taken; a different certificate than the one trusted is refused again as a change.
TEST(SmtpClient, ACertificateTrustedByItsFingerprint) {
  SmtpServer rogue(QStringLiteral("rogue"));
  SmtpClient smtp;
  smtp.SetServer("127.0.0.1", rogue.server.Port(), "u", "p");
  std::string fingerprint;
  try {
    smtp.Open();
    ADD_FAILURE() << "an untrusted certificate was taken";
  } catch (const UntrustedCertificate& refused) {
    fingerprint = refused.Sha256();
    EXPECT_FALSE(refused.Changed());
    EXPECT_EQ(refused.Host(), "127.0.0.1");
  }
  ASSERT_EQ(fingerprint.size(), 95u);
  smtp.SetSecurity(SmtpSecurity::StartTlsWhenOffered, fingerprint);
  smtp.Open();
  EXPECT_TRUE(smtp.Encrypted());
  EXPECT_TRUE(smtp.LogIn());
  smtp.End();

  const std::string other(fingerprint.rbegin(), fingerprint.rend());
  smtp.SetSecurity(SmtpSecurity::StartTlsWhenOffered, other);
  try {
    smtp.Open();
    ADD_FAILURE() << "a changed certificate was taken";
  } catch (const UntrustedCertificate& refused) {
    EXPECT_TRUE(refused.Changed());
    EXPECT_EQ(refused.Sha256(), fingerprint);
  }
}

// A real mail server: STARTTLS and TLS from the first byte on a port that is not 465, each with
// the login, the message delivered to the mailbox intact; a wrong password refused in words.
TEST(SmtpClient, ThroughExim) {
  EximServer exim;
  const std::pair<int, SmtpSecurity> ways[] = {{exim.Port(), SmtpSecurity::StartTlsRequired},
                                               {exim.TlsPort(), SmtpSecurity::TlsFromStart}};
  for (const auto& [port, security] : ways) {
    ASSERT_NE(port, 465);
    SmtpClient smtp;
    smtp.SetServer("127.0.0.1", port, "webcam", "s3cret");
    smtp.SetSecurity(security);
    smtp.Open();
    EXPECT_TRUE(smtp.Encrypted());
    EXPECT_TRUE(smtp.TlsVersion().rfind("TLS 1.", 0) == 0) << smtp.TlsVersion();
    smtp.Send("cam@example.org", {"ann@example.org"}, Message);
    smtp.End();
  }
  const QStringList delivered = exim.Delivered(2);
  ASSERT_EQ(delivered.size(), 2);
  for (const QString& file : delivered) {
    QFile mail(file);
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    const QByteArray bytes = mail.readAll();
    EXPECT_TRUE(bytes.endsWith("first\n.hidden dot\n..two\n")) << bytes.toStdString();
  }
  EXPECT_EQ(exim.Log().count(QStringLiteral("A=login:webcam")), 2);

  SmtpClient smtp;
  smtp.SetServer("127.0.0.1", exim.Port(), "webcam", "wrong");
  smtp.Open();
  try {
    smtp.LogIn();
    ADD_FAILURE() << "a wrong password was taken";
  } catch (const NetError& error) {
    EXPECT_STREQ(error.what(), "Login refused: 535 Incorrect authentication data");
  }
}

// Exim offering only AUTH PLAIN, as a relay that takes recipients only after a login: the login
// goes by PLAIN and the mail arrives; a wrong password is refused in words. Offering only
// CRAM-MD5, which this client does not speak, the login filled in is not silently skipped.
TEST(SmtpClient, LogsInWithPlainWhereOnlyThatIsOffered) {
  EximServer plain(QStringLiteral("plain"));
  {
    SmtpClient smtp;
    smtp.SetServer("127.0.0.1", plain.Port(), "webcam", "s3cret");
    smtp.SetSecurity(SmtpSecurity::StartTlsRequired);
    smtp.Open();
    EXPECT_TRUE(smtp.LogIn());
    smtp.Send("cam@example.org", {"ann@example.org"}, Message);
    smtp.End();
  }
  EXPECT_EQ(plain.Delivered(1).size(), 1);
  EXPECT_EQ(plain.Log().count(QStringLiteral("A=plain:webcam")), 1) << plain.Log().toStdString();

  SmtpClient smtp;
  smtp.SetServer("127.0.0.1", plain.Port(), "webcam", "wrong");
  smtp.Open();
  try {
    smtp.LogIn();
    ADD_FAILURE() << "a wrong password was taken";
  } catch (const NetError& error) {
    EXPECT_STREQ(error.what(), "Login refused: 535 Incorrect authentication data");
  }
  smtp.End();

  EximServer cram(QStringLiteral("cram"));
  smtp.SetServer("127.0.0.1", cram.Port(), "webcam", "s3cret");
  smtp.Open();
  try {
    smtp.LogIn();
    ADD_FAILURE() << "a login filled in was skipped";
  } catch (const NetError& error) {
    EXPECT_STREQ(error.what(), "the server offers no login method Lorvex knows: CRAM-MD5");
  }
}

// A security choice that does not fit the port says what to change, and soon: TLS from the start
// on Exim's STARTTLS port, and STARTTLS or none on its port of TLS from the start, where the
// server says nothing until it hears TLS.
TEST(SmtpClient, ASecurityChoiceThatDoesNotFitThePortSaysWhatToChange) {
  EximServer exim;
  struct Case {
    int port;
    SmtpSecurity security;
    const char* shown;
  };
  const Case cases[] = {
      {exim.Port(), SmtpSecurity::TlsFromStart, SmtpClient::PortSpeaksStartTls},
      {exim.TlsPort(), SmtpSecurity::StartTlsWhenOffered, SmtpClient::PortExpectsTls},
      {exim.TlsPort(), SmtpSecurity::StartTlsRequired, SmtpClient::PortExpectsTls},
      {exim.TlsPort(), SmtpSecurity::None, SmtpClient::PortExpectsTls},
  };
  for (const Case& c : cases) {
    SmtpClient smtp;
    smtp.SetServer("127.0.0.1", c.port, "webcam", "s3cret");
    smtp.SetSecurity(c.security);
    QElapsedTimer elapsed;
    elapsed.start();
    try {
      smtp.Open();
      ADD_FAILURE() << "connected on port " << c.port;
    } catch (const NetError& error) {
      EXPECT_STREQ(error.what(), c.shown);
    }
    EXPECT_LT(elapsed.elapsed(), 8000) << c.shown;
    EXPECT_FALSE(smtp.Connected());
  }
}

// Ending a session over TLS: QUIT and TLS's close notice, so the server logs a clean end.
TEST(SmtpClient, EndsWithQuitAndTheEndOfTls) {
  EximServer exim;
  for (const auto& [port, security] : {std::pair{exim.Port(), SmtpSecurity::StartTlsRequired},
                                       std::pair{exim.TlsPort(), SmtpSecurity::TlsFromStart}}) {
    SmtpClient smtp;
    smtp.SetServer("127.0.0.1", port, "webcam", "s3cret");
    smtp.SetSecurity(security);
    smtp.Open();
    smtp.Send("cam@example.org", {"ann@example.org"}, Message);
    smtp.End();
  }
  ASSERT_EQ(exim.Delivered(2).size(), 2);
  QTest::qWait(500);  // Exim logs the end of each session after it
  const QString log = exim.Log();
  EXPECT_EQ(log.count(QStringLiteral("closed by QUIT")), 2) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("TLS error"))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("unexpected"), Qt::CaseInsensitive)) << log.toStdString();
}

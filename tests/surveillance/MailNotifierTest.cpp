/*
 * Tests the mail notifier end to end against the tests' SMTP server in several modes and against a
 * real mail server, and tests MailMessage's address parsing and text on its own. The fixture wires
 * one notifier to stand-alone widgets, a queue and a temporary picture folder, with the SMTP form
 * already holding a sender, the host, a login and a password. Each test starts its server and
 * points only the form's port at it. Queue writes random bytes as a picture file and queues its
 * name, and the checks compare the server's parsed copy of the mail with those bytes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QJsonArray>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DateTimeText.h"
#include "IniFile.h"
#include "MailMessage.h"
#include "MailNotifier.h"
#include "MailQueue.h"
#include "SmtpServers.h"
#include "TSmtpForm.h"
#include "UpDown.h"

namespace {

// The tree lists headers as [name, value] pairs. The value of the first one whose name matches
// case-insensitively is returned, or an empty string when none matches.
QString Header(const QJsonObject& part, const QString& name) {
  for (const QJsonValue& header : part[QStringLiteral("headers")].toArray())
    if (header[0].toString().compare(name, Qt::CaseInsensitive) == 0)
      return header[1].toString();
  return {};
}

// Names are kept in the tree's order, so a test can check both which headers a part has and their
// order.
QStringList HeaderNames(const QJsonObject& part) {
  QStringList names;
  for (const QJsonValue& header : part[QStringLiteral("headers")].toArray())
    names << header[0].toString();
  return names;
}

class MailNotifierTest : public testing::Test {
protected:
  MailNotifierTest() {
    // The throttle timer. Its 5000 ms is the "one start in five seconds" that the throttle test
    // counts on.
    timer.setInterval(5000);
    smtp.EditMailFrom->setText(QStringLiteral("Lorvex Camera <cam@example.org>"));
    smtp.EditSMTPIP->setText(QStringLiteral("127.0.0.1"));
    smtp.EditSMTPUser->setText(QStringLiteral("webcam"));
    smtp.EditSMTPPwd->setText(QStringLiteral("s3cret"));
    // Two recipients, one with a display name, separated by a semicolon, as a user would type
    // them.
    mailTo.setText(QStringLiteral("Ann <ann@example.org>; bob@example.org"));
    notifier.SetSmtpForm(&smtp);
  }

  // A picture in the temporary folder, queued; gives its bytes.
  QByteArray Queue(const QString& name) {
    // 3000 random bytes, so an attachment that was cut short or altered cannot match by chance.
    QByteArray bytes(3000, '\0');
    for (char& c : bytes)
      c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    QFile file(tempDir + name);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Queued only after the file is written, so the notifier never meets a name without its file.
    queue.Append(name);
    return bytes;
  }

  bool QueueGone(const QStringList& names, int milliseconds = 10000) {
    // True only once every named file is deleted, the queue is empty and no send runs. False when
    // that has not happened within the limit.
    return QTest::qWaitFor(
        [&] {
          for (const QString& name : names)
            if (QFile::exists(tempDir + name))
              return false;
          return queue.IsEmpty() && !notifier.MailRunning();
        },
        milliseconds);
  }

  void UseServer(const SmtpServer& server) {
    // Only the port changes; the host was set in the constructor.
    smtp.UpDownSMTPPort->SetPosition(server.server.Port());
  }

  // Members are built in declaration order and destroyed in reverse. The notifier, built last from
  // references to the widgets, the queue and tempDir, is therefore gone before any of them.
  QTemporaryDir temp;
  QString tempDir = temp.path() + u'/';
  QTemporaryDir settings;
  // The form's settings file has its own temporary folder, apart from the pictures the notifier
  // deletes.
  TSmtpForm smtp{settings.path() + QStringLiteral("/lorvex.ini")};
  QCheckBox email;
  QLineEdit mailTo;
  QPushButton cfg;
  QTimer timer;
  QLabel lastMail;
  MailQueue queue;
  // The notifier reads this through its first callback. A test sets it false to act as if the
  // window were not shown.
  bool visible = true;
  // Counts the calls of the notifier's second callback.
  int dialogs = 0;
  // The fixture's notifier gets a last argument of 3000 ms, which the one built in the stop test
  // does not.
  MailNotifier notifier{MailControls{&email, &mailTo, &cfg, &timer, &lastMail}, queue, tempDir,
                        [this] { return visible; }, [this] { ++dialogs; },
                        std::chrono::milliseconds(3000)};
};

}  // namespace

// The whole mail as an independent MIME reader sees it: the tree, the headers, the text and HTML
// lines (each picture's caption in both), each name where it belongs, the pictures' bytes; over TLS with the login; the files gone afterwards.
TEST_F(MailNotifierTest, DeliversTheQueuedPicturesAsOneHtmlMail) {
  SmtpServer server(QStringLiteral("starttls"));
  UseServer(server);
  const QStringList names{QStringLiteral("05032004-14h07m09s45ms.jpg"),
                          QStringLiteral("05032004-14h07m10s5ms.jpg")};
  QList<QByteArray> pictures;
  for (const QString& name : names)
    pictures << Queue(name);
  // The test server runs in "starttls" mode and reports the mail as one JSON line, which Mail()
  // waits for.
  notifier.SendQueuedMail();
  // The throttle timer is already running once the send has been started.
  EXPECT_TRUE(timer.isActive());
  const QJsonObject mail = server.Mail();
  ASSERT_FALSE(mail.isEmpty());
  EXPECT_TRUE(QueueGone(names));
  // The status line is filled when the send ends, hence the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !lastMail.text().isEmpty(); }, 5000));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Last mail \\d\\d:\\d\\d:\\d\\d, 2 pictures to 2 recipients$"))
                  .match(lastMail.text())
                  .hasMatch())
      << lastMail.text().toStdString();

  // The server reports whether TLS was on and which login and password came, and the envelope
  // sender and recipients without display names.
  EXPECT_TRUE(mail[QStringLiteral("tls")].toBool());
  EXPECT_EQ(mail[QStringLiteral("login")].toString(), QStringLiteral("webcam"));
  EXPECT_EQ(mail[QStringLiteral("password")].toString(), QStringLiteral("s3cret"));
  EXPECT_EQ(mail[QStringLiteral("from")].toString(), QStringLiteral("cam@example.org"));
  EXPECT_EQ(mail[QStringLiteral("to")].toVariant().toStringList(),
            (QStringList{QStringLiteral("ann@example.org"), QStringLiteral("bob@example.org")}));

  // The top part is multipart/related, holding the alternative text parts and then the pictures,
  // so the HTML can refer to them by Content-ID.
  const QJsonObject top = mail[QStringLiteral("tree")].toObject();
  EXPECT_EQ(top[QStringLiteral("type")].toString(), QStringLiteral("multipart/related"));
  EXPECT_TRUE(Header(top, QStringLiteral("Content-Type")).contains(QStringLiteral("type=\"multipart/alternative\"")));
  EXPECT_EQ(Header(top, QStringLiteral("Subject")), QStringLiteral("Lorvex Mail Notification"));
  EXPECT_EQ(Header(top, QStringLiteral("MIME-Version")), QStringLiteral("1.0"));
  EXPECT_TRUE(Header(top, QStringLiteral("From")).contains(QStringLiteral("cam@example.org")));
  EXPECT_TRUE(Header(top, QStringLiteral("To")).contains(QStringLiteral("bob@example.org")));
  EXPECT_FALSE(Header(top, QStringLiteral("Date")).isEmpty());

  const QJsonArray parts = top[QStringLiteral("parts")].toArray();
  // One alternative part, then one part per picture.
  ASSERT_EQ(parts.size(), 3);
  const QJsonObject alternative = parts[0].toObject();
  EXPECT_EQ(alternative[QStringLiteral("type")].toString(), QStringLiteral("multipart/alternative"));
  const QJsonArray texts = alternative[QStringLiteral("parts")].toArray();
  ASSERT_EQ(texts.size(), 2);
  const QStringList textHeaders{QStringLiteral("Content-Type"), QStringLiteral("Content-Transfer-Encoding")};
  // Each text part has exactly these two headers, in this order, and is quoted-printable.
  for (const QJsonValue& text : texts) {
    EXPECT_EQ(HeaderNames(text.toObject()), textHeaders);
    EXPECT_EQ(Header(text.toObject(), QStringLiteral("Content-Transfer-Encoding")),
              QStringLiteral("quoted-printable"));
  }
  EXPECT_EQ(Header(texts[0].toObject(), QStringLiteral("Content-Type")), QStringLiteral("text/plain"));
  // The name 05032004-14h07m09s45ms.jpg reads as day 05, month 03, year 2004, 14:07:09 and 45 ms.
  // The caption shows that moment in the system locale, and "10s5ms" in the second name gives 5
  // ms.
  const QString captions[] = {
      QStringLiteral("Motion at ") +
          DateTimeText(QDateTime(QDate(2004, 3, 5), QTime(14, 7, 9, 45)), QLocale::system()) +
          QStringLiteral(", picture 05032004-14h07m09s45ms.jpg"),
      QStringLiteral("Motion at ") +
          DateTimeText(QDateTime(QDate(2004, 3, 5), QTime(14, 7, 10, 5)), QLocale::system()) +
          QStringLiteral(", picture 05032004-14h07m10s5ms.jpg")};
  const QString text = texts[0][QStringLiteral("body")].toString();
  // CRLF line ends: the title line, a blank line, then one caption per picture in queue order.
  EXPECT_EQ(text, QStringLiteral("Lorvex Mail Notification - https://lorvex.example.org/\r\n\r\n") +
                      captions[0] + QStringLiteral("\r\n") + captions[1] + QStringLiteral("\r\n"));
  // The Message-ID's domain is the sender's.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[^<>@\\s]+@example\\.org>$"))
                  .match(Header(top, QStringLiteral("Message-ID")))
                  .hasMatch())
      << Header(top, QStringLiteral("Message-ID")).toStdString();
  EXPECT_EQ(Header(texts[1].toObject(), QStringLiteral("Content-Type")), QStringLiteral("text/html"));
  const QString html = texts[1][QStringLiteral("body")].toString();
  // Each src of "cid:<name>" matches a picture part's Content-ID, so the HTML shows the pictures
  // inline.
  EXPECT_EQ(html, QStringLiteral(
      "<html><body style=\"font-family: Verdana\"><p><b>Lorvex Mail Notification - <a href=\""
      "https://lorvex.example.org/\">https://lorvex.example.org/</a></b></p><hr><p>\r\n"
      "<img hspace=\"2\" vspace=\"2\" src=\"cid:05032004-14h07m09s45ms.jpg\">\r\n"
      "<br>") + captions[0] + QStringLiteral("<br>\r\n"
      "<img hspace=\"2\" vspace=\"2\" src=\"cid:05032004-14h07m10s5ms.jpg\">\r\n"
      "<br>") + captions[1] + QStringLiteral("<br>\r\n"
      "</p></html></body>\r\n"));

  for (int i = 0; i < 2; ++i) {
    const QJsonObject picture = parts[i + 1].toObject();
    const QString& name = names[i];
    EXPECT_EQ(picture[QStringLiteral("type")].toString(), QStringLiteral("image/jpeg"));
    // Exactly four headers: Content-Type and the three checked below it.
    EXPECT_EQ(HeaderNames(picture).size(), 4);
    EXPECT_TRUE(Header(picture, QStringLiteral("Content-Type")).contains(QStringLiteral("name=") + name));
    EXPECT_EQ(Header(picture, QStringLiteral("Content-Transfer-Encoding")), QStringLiteral("base64"));
    EXPECT_TRUE(Header(picture, QStringLiteral("Content-Disposition")).startsWith(QStringLiteral("attachment")));
    EXPECT_TRUE(Header(picture, QStringLiteral("Content-Disposition")).contains(QStringLiteral("filename=") + name));
    EXPECT_EQ(Header(picture, QStringLiteral("Content-ID")), name);
    // The server hands bodies over hex-encoded; decoded, they must equal the queued bytes.
    EXPECT_EQ(QByteArray::fromHex(picture[QStringLiteral("body")].toString().toLatin1()), pictures[i]);
    // Besides the three headers above: the picture line and its caption, and the text part.
    EXPECT_EQ(html.count(name), 2) << name.toStdString();
    // In the text part the name appears once, inside its caption.
    EXPECT_EQ(text.count(name), 1) << name.toStdString();
  }
}

// One send at a time and one start in five seconds; what is queued meanwhile waits, and what
// was queued while a send ran is deleted unsent at its end.
TEST_F(MailNotifierTest, TheThrottleAndARunningSendHoldBackRequests) {
  // The silent server keeps the send running until the notifier's time limit ends it.
  SmtpServer silent(QStringLiteral("silent"));
  UseServer(silent);
  Queue(QStringLiteral("a.jpg"));
  notifier.SendQueuedMail();
  ASSERT_TRUE(notifier.MailRunning());
  Queue(QStringLiteral("b.jpg"));
  notifier.SendQueuedMail();  // refused: a send runs
  // Both names are still queued: the refused request neither sent nor dropped b.jpg.
  EXPECT_EQ(queue.Names().size(), 2);
  // The time limit ends it; its pictures wait for the next mail.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !notifier.MailRunning(); }, 10000));
  // The send that the limit ended leaves both pictures queued.
  EXPECT_EQ(queue.Names().size(), 2);

  SmtpServer server(QStringLiteral("plain"));
  UseServer(server);
  Queue(QStringLiteral("c.jpg"));
  // The timer started by the first send still runs, so the next request falls inside the window.
  ASSERT_TRUE(timer.isActive());
  notifier.SendQueuedMail();  // refused: inside the five seconds
  // The event loop runs a while to show that the refused request starts nothing later either.
  QTest::qWait(300);
  EXPECT_EQ(queue.Names().size(), 3);
  // Calling the timer's handler directly ends the five-second window without waiting for it.
  notifier.TimerNoNewMailTimer();
  Queue(QStringLiteral("d.jpg"));
  notifier.SendQueuedMail();
  const QJsonObject mail = server.Mail();
  // "src=3D" is quoted-printable for "src=", so this counts the picture references in the raw
  // HTML: four, a.jpg to d.jpg in one mail.
  EXPECT_EQ(mail[QStringLiteral("raw")].toString().count(QStringLiteral("src=3D\"cid:")), 4);
  EXPECT_TRUE(QueueGone({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"),
                         QStringLiteral("d.jpg")}));
}

TEST_F(MailNotifierTest, StopMailEndsASendAtOnceAndDeletesTheQueue) {
  SmtpServer silent(QStringLiteral("silent"));
  UseServer(silent);
  // A second notifier on the same queue, widgets and folder, built without the fixture's last
  // argument.
  MailNotifier patient{MailControls{&email, &mailTo, &cfg, &timer, &lastMail}, queue, tempDir,
                       [] { return true; }, [] {}};
  patient.SetSmtpForm(&smtp);
  Queue(QStringLiteral("a.jpg"));
  patient.SendQueuedMail();
  // Time for the send to get going before it is stopped.
  QTest::qWait(300);
  ASSERT_TRUE(patient.MailRunning());
  QElapsedTimer elapsed;
  elapsed.start();
  patient.StopMail();
  // Stopping must not wait on the silent server; two seconds is the bound checked.
  EXPECT_LT(elapsed.elapsed(), 2000);
  EXPECT_FALSE(patient.MailRunning());
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_FALSE(QFile::exists(tempDir + QStringLiteral("a.jpg")));
}

// A refused step ends the attempt; its pictures wait and go with the next mail. The connection
// is ended, so the next send starts once the window has closed.
TEST_F(MailNotifierTest, ARefusedSendKeepsThePicturesForTheNextOne) {
  // This server refuses the recipient with a 550 reply, which the status line is expected to
  // repeat.
  SmtpServer refusing(QStringLiteral("refuse-rcpt"));
  UseServer(refusing);
  Queue(QStringLiteral("a.jpg"));
  notifier.SendQueuedMail();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !lastMail.text().isEmpty(); }, 5000));
  EXPECT_TRUE(QRegularExpression(QStringLiteral(
                  "^Last mail failed \\d\\d:\\d\\d:\\d\\d: RCPT TO refused: 550 recipient refused$"))
                  .match(lastMail.text())
                  .hasMatch())
      << lastMail.text().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !notifier.MailRunning(); }, 5000));
  // The picture file is still there after the failed attempt.
  EXPECT_TRUE(QFile::exists(tempDir + QStringLiteral("a.jpg")));
  SmtpServer server(QStringLiteral("plain"));
  UseServer(server);
  notifier.TimerNoNewMailTimer();
  notifier.SendQueuedMail();  // held back: the same pictures just failed
  EXPECT_FALSE(notifier.MailRunning());
  // The held-back request does not start the throttle timer either.
  EXPECT_FALSE(timer.isActive());
  Queue(QStringLiteral("b.jpg"));
  notifier.SendQueuedMail();
  // Two picture references: a.jpg from the failed attempt and the newly queued b.jpg.
  EXPECT_EQ(server.Mail()[QStringLiteral("raw")].toString().count(QStringLiteral("src=3D\"cid:")), 2);
  EXPECT_TRUE(QueueGone({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
}

// A certificate nobody vouches for: the send fails without asking and the line says where to
// trust it; once trusted in the dialog's settings, the next send goes through.
TEST_F(MailNotifierTest, AnUntrustedCertificateIsReportedAndCanBeTrusted) {
  // In "rogue" mode the server offers STARTTLS with a self-signed certificate the tests' authority
  // did not sign.
  SmtpServer rogue(QStringLiteral("rogue"));
  UseServer(rogue);
  Queue(QStringLiteral("a.jpg"));
  notifier.SendQueuedMail();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !lastMail.text().isEmpty(); }, 5000));
  EXPECT_TRUE(lastMail.text().contains(QStringLiteral("certificate not trusted (127.0.0.1")));
  EXPECT_TRUE(lastMail.text().endsWith(QStringLiteral("; \"Test\" in the SMTP settings can trust it")))
      << lastMail.text().toStdString();
  // No AUTH command reached the server, so the login was never sent over the untrusted connection.
  EXPECT_FALSE(rogue.Commands().contains(QStringLiteral("AUTH")));

  // Trusted as the dialog's "Test" keeps it: host and fingerprint in the settings.
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"),
                {QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                 QStringLiteral("-sha256"), QStringLiteral("-in"), Certificates().rogueCertificate});
  ASSERT_TRUE(openssl.waitForFinished(30000));
  // The tool prints a label, '=' and the fingerprint; the part after '=' is kept.
  const QByteArray fingerprint = openssl.readAllStandardOutput().trimmed().split('=').value(1);
  // 95 characters: 32 bytes as two hex digits each, with 31 colons between them.
  ASSERT_EQ(fingerprint.size(), 95);
  const QString settingsFile = settings.path() + QStringLiteral("/trusted.ini");
  IniFile trusted(settingsFile);
  // The setting pairs the host and the fingerprint, separated by one space.
  trusted.WriteString("FORM", "SMTPTrustedCertificate", "127.0.0.1 " + fingerprint);
  trusted.UpdateFile();
  // A second form, reading the file that holds the trusted certificate, filled with the same
  // values as the fixture's form.
  TSmtpForm trusting(settingsFile);
  trusting.EditMailFrom->setText(smtp.EditMailFrom->text());
  trusting.EditSMTPIP->setText(QStringLiteral("127.0.0.1"));
  trusting.UpDownSMTPPort->SetPosition(rogue.server.Port());
  trusting.EditSMTPUser->setText(QStringLiteral("webcam"));
  trusting.EditSMTPPwd->setText(QStringLiteral("s3cret"));
  notifier.SetSmtpForm(&trusting);
  // Ends the throttle window opened by the failed send.
  notifier.TimerNoNewMailTimer();
  Queue(QStringLiteral("b.jpg"));
  notifier.SendQueuedMail();
  const QJsonObject mail = rogue.Mail();
  ASSERT_FALSE(mail.isEmpty());
  EXPECT_TRUE(mail[QStringLiteral("tls")].toBool());
  EXPECT_EQ(mail[QStringLiteral("login")].toString(), QStringLiteral("webcam"));
  EXPECT_TRUE(QueueGone({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
  // The notifier is pointed back at the fixture's form before trusting, a local, is destroyed at
  // the end of the test.
  notifier.SetSmtpForm(&smtp);
}

// Addresses the parser rejects, or line breaks, are the caller's error: the window is open, the
// queue stays, no worker starts; the same pictures are not tried again until released.
TEST_F(MailNotifierTest, RejectedAddressesAreErrorsAndKeepTheQueue) {
  Queue(QStringLiteral("a.jpg"));
  // Each pair is a sender and a recipient: a recipient that is no address, a sender whose line
  // break would add a Bcc header, and a sender of two mailboxes.
  const std::pair<QString, QString> refused[] = {
      {QStringLiteral("Lorvex <cam@example.org>"), QStringLiteral("not an address")},
      {QStringLiteral("cam@example.org\r\nBcc: x@y.org"), QStringLiteral("ann@example.org")},
      {QStringLiteral("two@x.org, mailboxes@y.org"), QStringLiteral("ann@example.org")},
  };
  for (const auto& [from, to] : refused) {
    smtp.EditMailFrom->setText(from);
    mailTo.setText(to);
    // Stopped, so the check below shows that the failing call itself started the timer.
    timer.stop();
    queue.Release();  // as switching mail on again after putting an address right does
    // The error is thrown from SendQueuedMail itself, before any worker could start.
    EXPECT_THROW(notifier.SendQueuedMail(), std::runtime_error) << to.toStdString();
    EXPECT_TRUE(timer.isActive());
    EXPECT_FALSE(notifier.MailRunning());
    EXPECT_EQ(queue.Names(), QStringList{QStringLiteral("a.jpg")});
    timer.stop();
    // A second call with the same pictures neither throws nor starts the timer.
    EXPECT_NO_THROW(notifier.SendQueuedMail());  // held back, not failed again
    EXPECT_FALSE(timer.isActive());
  }
}

// Through a real mail server, TLS from the first byte on a port that is not 465: the message in
// the mailbox has its Message-ID, the text part and every picture intact; one recipient that is
// no address is an error and nothing is sent.
TEST_F(MailNotifierTest, DeliveredByExim) {
  EximServer exim;
  // The real mail server's port for TLS from the first byte, which it prints before its STARTTLS
  // port.
  smtp.UpDownSMTPPort->SetPosition(exim.TlsPort());
  smtp.ComboBoxSMTPSecurity->setCurrentIndex(static_cast<int>(SmtpSecurity::TlsFromStart));
  smtp.EditSMTPPwd->setText(QStringLiteral("s3cret"));
  // One good and one malformed recipient: the whole send is refused, and the good one is not
  // mailed alone.
  mailTo.setText(QStringLiteral("ann@example.org, b@@example.org"));
  Queue(QStringLiteral("05032004-14h07m09s45ms.jpg"));
  EXPECT_THROW(notifier.SendQueuedMail(), std::runtime_error);
  EXPECT_FALSE(notifier.MailRunning());

  // The failure started the throttle timer; stopping it lets the next request start at once.
  timer.stop();
  mailTo.setText(QStringLiteral("ann@example.org"));
  // The first picture stays queued after the error, so this mail carries two pictures and the new
  // one is parts[2].
  const QByteArray picture = Queue(QStringLiteral("05032004-14h07m10s5ms.jpg"));
  notifier.SendQueuedMail();
  const QStringList delivered = exim.Delivered(1);
  ASSERT_EQ(delivered.size(), 1) << exim.Log().toStdString() << lastMail.text().toStdString();
  // The server's main log records the login used for the received message.
  EXPECT_TRUE(exim.Log().contains(QStringLiteral("A=login:webcam")));
  const QJsonObject top = EximServer::Tree(delivered.front());
  EXPECT_TRUE(Header(top, QStringLiteral("Message-ID")).endsWith(QStringLiteral("@example.org>")));
  const QJsonArray parts = top[QStringLiteral("parts")].toArray();
  ASSERT_EQ(parts.size(), 3);
  // parts[0] is the alternative part, and its first part is the plain text.
  const QJsonObject plain = parts[0][QStringLiteral("parts")][0].toObject();
  EXPECT_EQ(plain[QStringLiteral("type")].toString(), QStringLiteral("text/plain"));
  EXPECT_TRUE(plain[QStringLiteral("body")].toString().contains(QStringLiteral(", picture 05032004-14h07m10s5ms.jpg")));
  EXPECT_EQ(QByteArray::fromHex(parts[2][QStringLiteral("body")].toString().toLatin1()), picture);
}

// As the cases expect, entries split at commas and semicolons outside quotes, comments and angle
// brackets; group names, empty entries and <> add nothing; order is kept.
TEST(MailMessage, RecipientListsAsUsersWriteThem) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"a@x.org", {"a@x.org"}},
      {"Ann <a@x.org>, b@y.org; c@z.org", {"a@x.org", "b@y.org", "c@z.org"}},
      {"\"Smith; Ann, Dr\" <a@x.org>; (c, d; e) b@y.org", {"a@x.org", "b@y.org"}},
      {"team: a@x.org, b@y.org;, <>, , d@w.org", {"a@x.org", "b@y.org", "d@w.org"}},
      {"b@y.org (Bob), a@x.org", {"b@y.org", "a@x.org"}},
      {"", {}},
      {" <> ; ", {}},
  };
  for (const auto& [text, addresses] : cases) {
    const MailMessage message(QStringLiteral("me@x.org"), QString::fromUtf8(text), {}, QString());
    EXPECT_EQ(message.RecipientAddresses(), addresses) << text;
  }
  // An empty sender throws even when the recipient is valid.
  EXPECT_THROW(MailMessage(QString(), QStringLiteral("a@x.org"), {}, QString()), std::runtime_error);
}

// An entry that is no address is named in the error, never skipped while the rest are mailed.
TEST(MailMessage, AnEntryThatIsNoAddressIsNamed) {
  // The error quotes the whole rejected entry, display name and inner quotes included.
  const std::pair<const char*, const char*> cases[] = {
      {"a@x.test, b@@x.test, c@x.test", "\"b@@x.test\""},
      {"a@x.test; Bob <bob@>", "\"Bob <bob@>\""},
      {"ann, b@x.test", "\"ann\""},
      {"a b c", "\"a b c\""},
      {"team: a@x.org, @x.org;", "\"@x.org\""},
      {"\"Smith, Ann\" <a@x..org>", "\"\"Smith, Ann\" <a@x..org>\""},
  };
  for (const auto& [text, named] : cases) {
    try {
      MailMessage(QStringLiteral("me@x.org"), QString::fromUtf8(text), {}, QString());
      ADD_FAILURE() << "taken: " << text;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), std::string("Not a mail address in the recipients: ") + named);
    }
  }
}

// A name in the picture-name format gets a "Motion at" caption with its moment. Any other name
// gets a plain "Picture" line.
TEST(MailMessage, TheTextPartNamesEachPictureAndItsMoment) {
  const MailMessage message(QStringLiteral("me@x.org"), QStringLiteral("a@x.org"),
                            {QStringLiteral("31122024-23h59m58s999ms.jpg"), QStringLiteral("grab.jpg")},
                            QString());
  EXPECT_EQ(message.TextLines(),
            (QStringList{QStringLiteral("Lorvex Mail Notification - https://lorvex.example.org/"),
                         QString(),
                         QStringLiteral("Motion at ") +
                             DateTimeText(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 999)),
                                          QLocale::system()) +
                             QStringLiteral(", picture 31122024-23h59m58s999ms.jpg"),
                         QStringLiteral("Picture grab.jpg")}));
}

TEST(MailMessage, APictureGoneBeforeTheSendIsAnError) {
  const MailMessage message(QStringLiteral("me@x.org"), QStringLiteral("a@x.org"),
                            {QStringLiteral("gone.jpg")}, QStringLiteral("/nonexistent/"));
  // Building the HTML lines reads no file; only Render needs the picture, and it throws because
  // the folder does not exist.
  EXPECT_EQ(message.HtmlLines().size(), 4);
  EXPECT_THROW(message.Render(QDateTime::currentDateTime()), std::runtime_error);
}

TEST_F(MailNotifierTest, SwitchingMailOnNeedsAServerAndASender) {
  // No server is set, so ticking mail on is refused.
  smtp.EditSMTPIP->clear();
  email.setChecked(true);
  notifier.CheckBoxSurvEmailClick();
  EXPECT_FALSE(email.isChecked());  // unticked again, and the dialog shown
  EXPECT_EQ(dialogs, 1);
  // The fields stay editable, since mail did not go on.
  EXPECT_TRUE(mailTo.isEnabled());
  EXPECT_TRUE(cfg.isEnabled());

  smtp.EditSMTPIP->setText(QStringLiteral(" "));  // only an empty text fails
  email.setChecked(true);
  notifier.CheckBoxSurvEmailClick();
  EXPECT_TRUE(email.isChecked());
  EXPECT_EQ(dialogs, 1);
  // With mail on, the recipient field and the settings button are locked.
  EXPECT_FALSE(mailTo.isEnabled());
  EXPECT_FALSE(cfg.isEnabled());

  Queue(QStringLiteral("a.jpg"));
  email.setChecked(false);
  notifier.CheckBoxSurvEmailClick();  // switching off ends the mail and empties the queue
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_TRUE(mailTo.isEnabled());

  // While the window is not shown (the settings load at start-up) only the fields follow.
  visible = false;
  smtp.EditSMTPIP->clear();
  email.setChecked(true);
  notifier.CheckBoxSurvEmailClick();
  // Stays ticked with no server and shows no dialog.
  EXPECT_TRUE(email.isChecked());
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(mailTo.isEnabled());
}

// A mistyped recipient: nothing is sent and the line says why. Switching mail off to correct the
// address keeps the waiting pictures; switched on again, the next mail takes every one of them to
// Exim. A queue that never failed is deleted when mail is switched off.
TEST_F(MailNotifierTest, AMistypedRecipientCorrectedLosesNoPicture) {
  EximServer exim;
  // The real mail server's STARTTLS port, with STARTTLS required.
  smtp.UpDownSMTPPort->SetPosition(exim.Port());
  smtp.ComboBoxSMTPSecurity->setCurrentIndex(static_cast<int>(SmtpSecurity::StartTlsRequired));
  email.setChecked(true);
  notifier.CheckBoxSurvEmailClick();
  // Typed after mail is on; the recipients are read when a send is requested.
  mailTo.setText(QStringLiteral("frend@@mail.test"));
  const QStringList first{QStringLiteral("01.jpg"), QStringLiteral("02.jpg"), QStringLiteral("03.jpg"),
                          QStringLiteral("04.jpg")};
  QList<QByteArray> pictures;
  for (const QString& name : first)
    pictures << Queue(name);
  // The malformed recipient throws, and the status line names it.
  EXPECT_THROW(notifier.SendQueuedMail(), std::runtime_error);
  EXPECT_TRUE(lastMail.text().startsWith(QStringLiteral("Last mail failed "))) << lastMail.text().toStdString();
  EXPECT_TRUE(lastMail.text().contains(QStringLiteral("frend@@mail.test"))) << lastMail.text().toStdString();

  email.setChecked(false);
  notifier.CheckBoxSurvEmailClick();
  EXPECT_TRUE(mailTo.isEnabled());
  // Having failed once, the queue is kept when mail is switched off.
  EXPECT_EQ(queue.Names(), first);
  mailTo.setText(QStringLiteral("friend@mail.test"));
  email.setChecked(true);
  notifier.CheckBoxSurvEmailClick();
  pictures << Queue(QStringLiteral("05.jpg"));
  // Ends the throttle window that the failed request started.
  notifier.TimerNoNewMailTimer();
  notifier.SendQueuedMail();
  const QStringList delivered = exim.Delivered(1);
  ASSERT_EQ(delivered.size(), 1) << exim.Log().toStdString() << lastMail.text().toStdString();
  const QJsonArray parts = EximServer::Tree(delivered.front())[QStringLiteral("parts")].toArray();
  // One alternative part and five pictures: the four held back and 05.jpg, in queue order.
  ASSERT_EQ(parts.size(), 6);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(QByteArray::fromHex(parts[i + 1][QStringLiteral("body")].toString().toLatin1()), pictures[i]) << i;
  EXPECT_TRUE(QueueGone(first));

  // This picture was never part of a failed send, so switching mail off deletes it together with
  // its file.
  Queue(QStringLiteral("06.jpg"));
  email.setChecked(false);
  notifier.CheckBoxSurvEmailClick();
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_FALSE(QFile::exists(tempDir + QStringLiteral("06.jpg")));
}

#include "PublishFixture.h"
#include "QuestionAnswer.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "TestCertificates.h"
#include "WindowColor.h"

namespace {

using OnlineControllerTest = PublishFixture;

}  // namespace

TEST_F(OnlineControllerTest, GoesOnlineAndOfflineWithTheAccount) {
  qputenv("LORVEX_FTP_LOG", "1");  // the server prints every command it reads, and each session's end
  PyFtpd ftpd;
  qunsetenv("LORVEX_FTP_LOG");
  ASSERT_TRUE(QDir(ftpd.root.path()).mkdir(QStringLiteral("cam")));
  Account(ftpd.server.Port(), QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/cam"));
  form.EditFTPFilename->clear();
  ASSERT_TRUE(TickOnline(form));

  EXPECT_TRUE(Status().startsWith(QStringLiteral("Online since ")));
  EXPECT_EQ(Status(), form.state.OnlineSinceText);
  EXPECT_FALSE(form.GroupBoxFTP->isEnabled());
  EXPECT_FALSE(HasWindowColor(form.EditFTPHost));
  EXPECT_FALSE(HasWindowColor(form.EditFTPFilename));
  EXPECT_EQ(form.EditFTPFilename->text(), QStringLiteral("webcam.jpg"));
  EXPECT_TRUE(form.TimerRetry->isActive());
  EXPECT_EQ(form.TimerRetry->interval(), 4000);
  EXPECT_EQ(form.state.UploadFile, environment.TempDir() + QStringLiteral("thread1webcam.jpg"));
  EXPECT_TRUE(form.FTP->Connected());

  form.CheckBoxOnline->setChecked(false);
  EXPECT_EQ(Status(), QStringLiteral("Currently Offline, Updated 0 times - Total uploaded : 0.00 kb"));
  EXPECT_TRUE(form.GroupBoxFTP->isEnabled());
  EXPECT_TRUE(HasWindowColor(form.EditFTPHost));
  EXPECT_FALSE(form.TimerRetry->isActive());
  EXPECT_TRUE(ftpd.server.WaitForOutput(QStringLiteral("<- QUIT"), 10000));

  ASSERT_TRUE(TickOnline(form));  // a second going online names a fresh upload file
  EXPECT_EQ(form.state.UploadFile, environment.TempDir() + QStringLiteral("thread2webcam.jpg"));
  form.CheckBoxOnline->setChecked(false);
  EXPECT_EQ(errors.messages, NoDriverMessage);
}

// After an interrupted store, going offline removes our unfinished file and says goodbye on a
// thread of its own: against a server that never answers, the window's event loop keeps turning,
// and ticking again logs in anew once that goodbye is over, never on the same client beside it.
TEST_F(OnlineControllerTest, GoingOfflineNeverWaitsForTheServersGoodbye) {
  ScriptedFtp server(QStringLiteral("slowbye"));
  Account(server.server.Port(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("/"));
  ASSERT_TRUE(TickOnline(form));
  snapshot.picture = QByteArray(5000, 'j');
  form.uploads->TimerRetryTimer();
  const QRegularExpression stored(QStringLiteral("STOR (\\.webcam\\.jpg\\.[0-9a-f]{8}\\.part) 5000"));
  ASSERT_TRUE(server.server.WaitForOutput(stored, 10000));  // the final reply never comes
  const QString temporary = stored.match(server.server.Output()).captured(1);

  QElapsedTimer clock;
  qint64 lastBeat = 0;
  qint64 longestGap = 0;
  QTimer beat;
  beat.setInterval(50);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, clock.elapsed() - lastBeat);
    lastBeat = clock.elapsed();
  });
  clock.start();
  beat.start();

  form.CheckBoxOnline->setChecked(false);
  EXPECT_LT(clock.elapsed(), 300);
  EXPECT_EQ(Status(), QStringLiteral("Currently Offline, Updated 0 times - Total uploaded : 0.00 kb"));
  EXPECT_TRUE(server.server.WaitForOutput(QStringLiteral("DELE ") + temporary + QStringLiteral("\nQUIT"), 10000))
      << server.server.Output().toStdString();

  // The goodbye still waits for the server's answer while the box is ticked again.
  const qint64 ticked = clock.elapsed();
  ASSERT_TRUE(TickOnline(form));
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Online since "))) << Status().toStdString();
  EXPECT_GE(clock.elapsed() - ticked, 1000);  // after the goodbye's own limit ran out, not beside it
  EXPECT_EQ(server.server.Output().count(QStringLiteral("CWD /")), 2);
  QTest::qWait(300);
  EXPECT_LT(longestGap, 300);
  form.CheckBoxOnline->setChecked(false);
}

TEST_F(OnlineControllerTest, AnEmptyUserNameLogsInAsGuest) {
  PyFtpd ftpd;
  Account(ftpd.server.Port(), QString(), QStringLiteral("ignored"), QStringLiteral("/"));
  ASSERT_TRUE(TickOnline(form));
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Online since ")));
  form.CheckBoxOnline->setChecked(false);
}

TEST_F(OnlineControllerTest, AFailedConnectionUnticksTheBox) {
  qputenv("LORVEX_FTP_LOG", "1");  // the server prints every command it reads, and each session's end
  PyFtpd ftpd;
  qunsetenv("LORVEX_FTP_LOG");
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("wrong"), QStringLiteral("/")},               // refused login
      {QStringLiteral("s3cret"), QStringLiteral("/no/such/path")},  // refused CWD
  };
  int attempts = 0;
  for (const auto& [password, path] : cases) {
    ++attempts;
    Account(ftpd.server.Port(), QStringLiteral("webcam"), password, path);
    ASSERT_TRUE(TickOnline(form));
    EXPECT_FALSE(form.CheckBoxOnline->isChecked());
    EXPECT_EQ(Status(), QStringLiteral("Connection to 127.0.0.1 has failed."));
    EXPECT_TRUE(form.GroupBoxFTP->isEnabled());
    EXPECT_FALSE(form.TimerRetry->isActive());
    // Every session the server had has ended (its port probe's among them).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QString output = ftpd.server.Output();
          return output.count(QStringLiteral("FTP session closed")) == attempts + 1 &&
                 output.count(QStringLiteral("FTP session opened")) == attempts + 1;
        },
        10000))
        << ftpd.server.Output().toStdString();
  }
  EXPECT_EQ(form.state.OnlineCount, 0);  // failed attempts name no upload file
  EXPECT_TRUE(form.state.OnlineSinceText.startsWith(QStringLiteral("Online since ")));  // CWD case
}

TEST_F(OnlineControllerTest, AServerThatRefusesSystCannotBeUsed) {
  ScriptedFtp server(QStringLiteral("syst502"));
  Account(server.server.Port(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("/"));
  ASSERT_TRUE(TickOnline(form));
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
  EXPECT_EQ(Status(), QStringLiteral("Connection to 127.0.0.1 has failed."));
}

TEST_F(OnlineControllerTest, ALineBreakInTheAccountIsRefusedBeforeConnecting) {
  ScriptedFtp server(QStringLiteral("syst502"));
  Account(server.server.Port(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("/\r\nDELE x"));
  ASSERT_TRUE(TickOnline(form));
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
  EXPECT_EQ(errors.messages.value(1), QStringLiteral("The FTP path must not contain a line break."));
  EXPECT_TRUE(server.server.Output().indexOf(QStringLiteral("CWD")) < 0);
}

TEST_F(OnlineControllerTest, WithoutInternetItRetriesEveryTwoSeconds) {
  connected = false;
  ASSERT_TRUE(TickOnline(form));
  EXPECT_EQ(Status(), QStringLiteral("No internet connection avaible. Retry: 1 in 2secs."));
  EXPECT_TRUE(form.TimerNoCon->isActive());
  EXPECT_TRUE(form.GroupBoxFTP->isEnabled());  // the account stays editable while waiting
  form.online->TimerNoConTimer();
  EXPECT_EQ(Status(), QStringLiteral("No internet connection avaible. Retry: 2 in 2secs."));

  form.CheckBoxOnline->setChecked(false);
  EXPECT_EQ(Status(), QStringLiteral("Currently Offline, No internet connection avaible."));
  EXPECT_FALSE(form.TimerNoCon->isActive());
  ASSERT_TRUE(TickOnline(form));
  EXPECT_EQ(Status(), QStringLiteral("No internet connection avaible. Retry: 1 in 2secs."));

  PyFtpd ftpd;
  Account(ftpd.server.Port(), QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/"));
  connected = true;
  form.online->TimerNoConTimer();  // the connection is back
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form.online->GoingOnline(); }, 60000));
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Online since ")));
  EXPECT_FALSE(form.TimerNoCon->isActive());

  form.CheckBoxOnline->setChecked(false);
  connected = false;  // a later outage counts on from the last number
  ASSERT_TRUE(TickOnline(form));
  EXPECT_EQ(Status(), QStringLiteral("No internet connection avaible. Retry: 2 in 2secs."));
  form.CheckBoxOnline->setChecked(false);
  EXPECT_EQ(Status(), QStringLiteral("Currently Offline, No internet connection avaible."));
  EXPECT_FALSE(form.TimerRetry->isActive());
  EXPECT_TRUE(form.GroupBoxFTP->isEnabled());
}


// Going online to a server whose certificate the system does not trust asks the user: No fails
// the connection with the reason in the tooltip; Yes keeps the fingerprint for the host and goes
// online, and later connections do not ask; another certificate on that host asks again, saying
// it changed.
TEST_F(OnlineControllerTest, AnUntrustedCertificateIsPutToTheUserAndKeptOnceTrusted) {
  const TestCertificates& certificates = Certificates();
  Vsftpd selfSigned(QStringLiteral("127.0.0.1"), certificates.rogueCertificate, certificates.rogueKey);
  Account(selfSigned.server.Port(), QString(), QString(), QStringLiteral("/upload"));

  Question refused;
  auto answer = AnswerQuestion(QMessageBox::No, refused);
  ASSERT_TRUE(TickOnline(form));
  ASSERT_TRUE(refused.shown);
  EXPECT_EQ(refused.text, QStringLiteral("Trust this certificate for 127.0.0.1?"));
  EXPECT_TRUE(refused.details.startsWith(QStringLiteral(
      "The certificate is self-signed: the server vouches for itself, as a NAS box or a home "
      "server often does.\nTrust it only if its SHA-256 fingerprint below is the one the "
      "server's owner gives you or the server's admin page shows.\n\nSubject: CN = localhost\n"
      "Valid from "))) << refused.details.toStdString();
  EXPECT_TRUE(refused.defaultNo);
  EXPECT_TRUE(refused.details.contains(QStringLiteral("\nSHA-256: ")));
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
  EXPECT_EQ(Status(), QStringLiteral("Connection to 127.0.0.1 has failed."));
  EXPECT_TRUE(form.LabelStatus->toolTip().startsWith(QStringLiteral("certificate not trusted")))
      << form.LabelStatus->toolTip().toStdString();
  EXPECT_TRUE(form.state.TrustedCertificate.isEmpty());

  Question trusted;
  answer = AnswerQuestion(QMessageBox::Yes, trusted);
  ASSERT_TRUE(TickOnline(form));
  ASSERT_TRUE(trusted.shown);
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Online since "))) << Status().toStdString();
  EXPECT_TRUE(form.LabelStatus->toolTip().isEmpty());
  const QString fingerprint = trusted.details.mid(trusted.details.indexOf(QStringLiteral("SHA-256: ")) + 9);
  EXPECT_EQ(form.state.TrustedCertificate, QStringLiteral("127.0.0.1 ") + fingerprint);
  form.CheckBoxOnline->setChecked(false);

  Question again;
  answer = AnswerQuestion(QMessageBox::No, again);
  ASSERT_TRUE(TickOnline(form));
  EXPECT_FALSE(again.shown);
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Online since ")));
  form.CheckBoxOnline->setChecked(false);

  Vsftpd changed(QStringLiteral("127.0.0.1"), certificates.serverCertificate, certificates.serverKey);
  Account(changed.server.Port(), QString(), QString(), QStringLiteral("/upload"));
  Question asked;
  answer = AnswerQuestion(QMessageBox::No, asked);
  ASSERT_TRUE(TickOnline(form));
  ASSERT_TRUE(asked.shown);
  EXPECT_TRUE(asked.details.startsWith(
      QStringLiteral("The certificate of 127.0.0.1 has changed since you trusted it.")));
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
  EXPECT_EQ(form.state.TrustedCertificate, QStringLiteral("127.0.0.1 ") + fingerprint);
}

// "TLS required" against a server without TLS fails the going online, saying why.
TEST_F(OnlineControllerTest, TlsRequiredWithoutTlsFailsWithTheReason) {
  PyFtpd ftpd;
  Account(ftpd.server.Port(), QStringLiteral("webcam"), QStringLiteral("s3cret"), QStringLiteral("/"));
  form.ComboBoxFTPTls->setCurrentIndex(1);
  ASSERT_TRUE(TickOnline(form));
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
  EXPECT_EQ(Status(), QStringLiteral("Connection to 127.0.0.1 has failed."));
  EXPECT_EQ(form.LabelStatus->toolTip(), QStringLiteral("the server offers no TLS, and TLS is required"));
}

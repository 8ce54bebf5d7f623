#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <sys/stat.h>

#include "ChatAnnouncement.h"
#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "FtpClient.h"
#include "FtpServers.h"
#include "MailNotifier.h"
#include "SettingsLocation.h"
#include "SmtpServers.h"
#include "SnapshotStandIn.h"
#include "TickOnline.h"
#include "SoundPlayer.h"
#include "TMainForm.h"
#include "TSmtpForm.h"
#include "UpDown.h"
#include "UploadCycle.h"

namespace {

// The test servers' FTP password, a wrong one and the SMTP one: none may reach the log.
const QString FtpPassword = QStringLiteral("s3cret");
// The wrong FTP password is a distinct string, so a line that echoes it is caught as well.
const QString WrongFtpPassword = QStringLiteral("Wr0ng-Ftp-Pa55");
// The fixture types this into the SMTP dialog; the test also looks for its base64 encoding, since
// that is the form SMTP authentication carries.
const QString SmtpPassword = QStringLiteral("Smtp-Pa55-w0rd");

// The category is copied out of the message context, so the record does not depend on the context
// outliving the call.
struct LogLine {
  QString category;
  QtMsgType type;
  QString text;
};

// Every message of the program while it lives, all categories of ours turned on. Workers and
// GStreamer log from their own threads.
class LogCapture {
public:
  // The list is static and is cleared here, so each test sees only its own messages.
  LogCapture() {
    Lines().clear();
    previous_ = qInstallMessageHandler(&Keep);
    // Turns on every category whose name starts with "lorvex." at every level, including info
    // messages that are off by default. The destructor clears the rules again.
    QLoggingCategory::setFilterRules(QStringLiteral("lorvex.*=true"));
  }
  ~LogCapture() {
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous_);
  }

  // Returns a copy taken under the lock, so callers can iterate over it while other threads go on
  // appending.
  static QList<LogLine> Taken() {
    const QMutexLocker hold(&Lock());
    return Lines();
  }

private:
  // Runs on whichever thread logs. The lock keeps concurrent appends from corrupting the list.
  static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QMutexLocker hold(&Lock());
    Lines().append({QString::fromLatin1(context.category), type, text});
  }
  static QMutex& Lock() {
    static QMutex lock;
    return lock;
  }
  static QList<LogLine>& Lines() {
    static QList<LogLine> lines;
    return lines;
  }

  // Restored in the destructor, so messages after the test go back to the previous handler.
  QtMessageHandler previous_ = nullptr;
};

// An environment variable set for the lifetime of this object.
class ScopedVariable {
public:
  // Saves the current value before overwriting it; the destructor puts it back.
  ScopedVariable(const char* name, const QString& value) : name_(name), previous_(qgetenv(name)) {
    qputenv(name, QFile::encodeName(value));
  }
  ~ScopedVariable() { qputenv(name_, previous_); }

private:
  const char* name_;
  QByteArray previous_;
};

// Reports a connection at every call, so the form does not hold back network work on the host's
// real state.
class AlwaysConnected : public Connectivity {
public:
  bool IsInternetConnected() override { return true; }
};

// Declared ahead because LogCase's callback takes a LogLinesTest reference before the class is
// defined.
class LogLinesTest;

// A line matches when its category and type are equal to these and its text contains this text.
struct Expected {
  const char* category;
  QtMsgType type;
  const char* text;
};

struct LogCase {
  const char* name;
  std::function<void(LogLinesTest&)> cause;
  std::vector<Expected> lines;
};

// Google Test prints a parameter through this, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const LogCase& logCase, std::ostream* out) {
  *out << logCase.name;
}

// The members are built in the order they are declared. log comes first, so it captures what the
// form logs while it is built and torn down, and it is destroyed last.
class LogLinesTest : public testing::TestWithParam<LogCase> {
public:
  LogLinesTest() {
    form.SetDialogs(&smtp, nullptr);
    smtp.EditSMTPIP->setText(QStringLiteral("127.0.0.1"));
    smtp.EditMailFrom->setText(QStringLiteral("cam@example.org"));
    smtp.EditSMTPUser->setText(QStringLiteral("webcam"));
    smtp.EditSMTPPwd->setText(SmtpPassword);
    form.EditSurvMailTo->setText(QStringLiteral("ann@example.org; bob@example.org"));
  }

  // A fatal assertion here ends only this helper; the case and then the test go on.
  void GoOnline(int port, const QString& password) {
    form.EditFTPHost->setText(QStringLiteral("127.0.0.1"));
    form.UpDownPort->SetPosition(port);
    form.EditFTPUser->setText(QStringLiteral("webcam"));
    form.EditFTPPasswd->setText(password);
    form.EditFTPPath->setText(QStringLiteral("/"));
    ASSERT_TRUE(TickOnline(form));
  }

  // One upload of a small snapshot, its result back on this thread.
  void Upload() {
    snapshot.picture = "jpeg";
    form.uploads->TimerRetryTimer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form.uploads->UploadRunning(); }, 30000));
  }

  // Two pictures queued and mailed through the server; returns once the worker has ended.
  void Mail(const SmtpServer& server) {
    // Takes the port from the server the case passes in, so each case can use a differently
    // behaving server.
    smtp.UpDownSMTPPort->SetPosition(server.server.Port());
    for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}) {
      QFile picture(form.state.TempDir + name);
      // The QFile closes at the end of each pass, so both files are complete before the send
      // starts.
      ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
      picture.write("jpeg");
      form.state.PendingMailFiles.Append(name);
    }
    // The result comes back from a worker; the wait below ends when it is no longer running, at
    // most 30 seconds later.
    form.mail->SendQueuedMail();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form.mail->MailRunning(); }, 30000));
  }

  LogCapture log;
  FormEnvironment environment;
  ErrorCollector errors;
  AlwaysConnected connectivity;
  TMainForm form{environment.SettingsFile(), std::make_unique<AlwaysConnected>()};
  SnapshotStandIn snapshot{form, connectivity};
  TSmtpForm smtp{environment.SettingsFile()};
};

// Goes through a fresh copy of the whole capture on each call; the test calls it again and again
// while it waits.
bool Logged(const Expected& expected) {
  for (const LogLine& line : LogCapture::Taken())
    if (line.category == QLatin1String(expected.category) && line.type == expected.type &&
        line.text.contains(QLatin1String(expected.text)))
      return true;
  return false;
}

TEST_P(LogLinesTest, LeavesItsLineAndNoPassword) {
  GetParam().cause(*this);
  // Each expected line gets up to 10 seconds, because lines from workers and from GStreamer arrive
  // after the cause has returned.
  for (const Expected& expected : GetParam().lines)
    EXPECT_TRUE(QTest::qWaitFor([&] { return Logged(expected); }, 10000))
        << expected.category << ": " << expected.text;

  const QStringList secrets{FtpPassword, WrongFtpPassword, SmtpPassword,
                            QString::fromLatin1(SmtpPassword.toUtf8().toBase64())};
  const QList<LogLine> lines = LogCapture::Taken();
  // An empty capture would let the password check below pass without looking at anything.
  EXPECT_FALSE(lines.isEmpty());
  for (const LogLine& line : lines)
    for (const QString& secret : secrets)
      EXPECT_FALSE(line.text.contains(secret)) << line.category.toStdString() << ": "
                                               << line.text.toStdString();
}

const LogCase Cases[] = {
    {"GoingOnlineAndOffline",
     [](LogLinesTest& test) {
       // The server lives only as long as this lambda, so it stops as soon as the cause returns.
       PyFtpd ftpd;
       test.GoOnline(ftpd.server.Port(), FtpPassword);
       test.form.CheckBoxOnline->setChecked(false);
     },
     {{"lorvex.publish", QtInfoMsg, "Online at 127.0.0.1:"},
      {"lorvex.publish", QtInfoMsg, "Offline from 127.0.0.1:"}}},
    {"AWrongFtpPassword",
     [](LogLinesTest& test) {
       PyFtpd ftpd;
       test.GoOnline(ftpd.server.Port(), WrongFtpPassword);
     },
     {{"lorvex.publish", QtWarningMsg, "failed: PASS refused"}}},
    {"AReplyThatEchoesThePassword",
     [](LogLinesTest& test) {
       ScriptedFtp server(QStringLiteral("echopass"));
       // The scripted server puts the password into its reply. The expected line shows it as ***,
       // so it has to be masked before it is logged.
       test.GoOnline(server.server.Port(), WrongFtpPassword);
     },
     {{"lorvex.publish", QtWarningMsg, "failed: PASS refused: 500 'PASS ***'"}}},
    {"ARefusedStore",
     [](LogLinesTest& test) {
       PyFtpd ftpd;
       // A folder where the picture belongs: the server refuses to rename the picture onto it.
       ASSERT_TRUE(QDir(ftpd.served).mkdir(QStringLiteral("webcam.jpg")));
       test.GoOnline(ftpd.server.Port(), FtpPassword);
       test.Upload();
     },
     {{"lorvex.publish", QtWarningMsg, "Storing webcam.jpg failed: RNTO refused"}}},
    {"AReconnectionThatFails",
     [](LogLinesTest& test) {
       auto ftpd = std::make_unique<PyFtpd>();
       test.GoOnline(ftpd->server.Port(), FtpPassword);
       // Waiting until the form sees the control connection gone makes the upload try to
       // reconnect, instead of failing on a dead connection.
       ftpd.reset();  // the server goes away, and the control connection with it
       ASSERT_TRUE(QTest::qWaitFor([&] { return !test.form.FTP->Connected(); }, 10000));
       test.Upload();
     },
     {{"lorvex.publish", QtWarningMsg, "Reconnecting to 127.0.0.1 failed:"},
      {"lorvex.publish", QtWarningMsg, "Storing webcam.jpg failed: Not connected"}}},
    {"ARefusedMail",
     [](LogLinesTest& test) { test.Mail(SmtpServer(QStringLiteral("refuse-rcpt"))); },
     {{"lorvex.mail", QtWarningMsg, "not sent: RCPT TO refused: 550"}}},
    {"ASentMail",
     [](LogLinesTest& test) {
       SmtpServer server(QStringLiteral("plain"));
       test.Mail(server);
       // The server must have received a mail; otherwise the info line could not be about a real
       // send.
       ASSERT_FALSE(server.Mail().isEmpty());
     },
     {{"lorvex.mail", QtInfoMsg, "Mail of 2 pictures sent to 2 recipients through 127.0.0.1:"}}},
    {"AMissingSound",
     [](LogLinesTest& test) { test.form.sound->Play(QStringLiteral("/nonexistent/alarm.wav")); },
     {{"lorvex.surveillance", QtWarningMsg, "Cannot play the sound /nonexistent/alarm.wav"}}},
    {"AFileThatIsNoSound",
     [](LogLinesTest& test) {
       const QString path = test.environment.TempDir() + QStringLiteral("alarm.wav");
       QFile file(path);
       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       file.write(QByteArray(4096, 'x'));
       file.close();
       // A fakesink pipeline with sync=true, so that no audio device is needed.
       SoundPlayer player(QStringLiteral("fakesink sync=true"));
       player.Play(path);
       // The error comes from GStreamer's threads after Play has returned, and only once.
       const auto errors = [] {
         int count = 0;
         for (const LogLine& line : LogCapture::Taken())
           count += line.text.startsWith(QStringLiteral("Cannot play the sound:"));
         return count;
       };
       ASSERT_TRUE(QTest::qWaitFor([&] { return errors() > 0; }, 10000));
       QTest::qWait(500);
       // Waiting half a second more before counting shows that the error is logged exactly once.
       EXPECT_EQ(errors(), 1);
     },
     {{"lorvex.surveillance", QtWarningMsg, "Cannot play the sound:"}}},
    {"AnAnnouncementWithoutWeeChat",
     [](LogLinesTest& test) {
       QTemporaryDir home;
       // HOME and the cache folder both point at an empty temporary folder, so nothing from the
       // user's own setup is found.
       const ScopedVariable homeVariable("HOME", home.path());
       const ScopedVariable cache("XDG_CACHE_HOME", home.path());
       test.form.announcement->ButtonIrcAcClick();
     },
     {{"lorvex.chat", QtWarningMsg, "Announcement not sent"}}},
    {"ASettingsFolderInAReadOnlyPlace",
     [](LogLinesTest&) {
       QTemporaryDir place;
       const QString program = place.path() + QStringLiteral("/bin");
       ASSERT_TRUE(QDir().mkdir(program));
       ::chmod(QFile::encodeName(program).constData(), 0555);  // installed: read-only
       // A file where the configuration folder belongs: no folder can be made in it.
       const QString blocked = place.path() + QStringLiteral("/config");
       ASSERT_TRUE(QFile(blocked).open(QIODevice::WriteOnly));
       // Restored before the temporary folder is removed, because the objects are destroyed in
       // reverse order.
       const ScopedVariable config("XDG_CONFIG_HOME", blocked);
       SettingsFileFor(program);
     },
     {{"lorvex.settings", QtWarningMsg, "Cannot create the settings folder"}}},
};

// The third argument names each instance after its case, so the names must be unique identifiers
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachFailure, LogLinesTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<LogCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

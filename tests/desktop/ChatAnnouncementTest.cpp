/*
 * Tests how the chat announcement is built and handed to WeeChat: ReplaceAll's substitution rules,
 * ChatAnnouncement filling placeholders from its controls and PublishState, the length and line
 * limits of WeeChatFifo::CommandLine, and WeeChatFifo finding and writing a pipe. The fixture
 * wires unparented widgets and a recording client into a ChatAnnouncement, so sent commands can be
 * inspected without any chat program. The end-to-end test starts weechat-headless with a temporary
 * home and polls its core log to see what arrived. The last test points XDG_RUNTIME_DIR and HOME
 * at temporary folders and restores them afterwards.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ChatAnnouncement.h"
#include "DateTimeText.h"
#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "PublishState.h"
#include "StatusTexts.h"
#include "TMainForm.h"
#include "WeeChatFifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A real WeeChat with its fifo plugin, in a home of its own, whose runtime folder is the one the
// test's environment gives; its core buffer is logged at once.
class WeeChat {
public:
  // Only the runtime folder is kept from the XDG variables, so WeeChat's config, data and logs
  // fall under the temporary home; -r runs the two /set commands at startup, and a flush delay of
  // 0 writes each log line at once so CoreLog sees it without waiting.
  explicit WeeChat(const QString& runtime) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("HOME"), home_.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
      environment.remove(QString::fromLatin1(name));
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral("weechat-headless"),
                   {QStringLiteral("-r"),
                    QStringLiteral("/set logger.file.flush_delay 0;/set logger.level.core.weechat 9")});
    process_.waitForStarted(10000);
  }
  // The destructor calls Kill before any member is destroyed, and home_ is declared first so it is
  // deleted last, after WeeChat has exited.
  ~WeeChat() { Kill(); }

  void Kill() {
    process_.kill();
    process_.waitForFinished(10000);
  }
  // Returns an empty string until the log file exists, so callers can poll it inside qWaitFor.
  QString CoreLog() const {
    QFile log(home_.path() + QStringLiteral("/.local/share/weechat/logs/core.weechat.weechatlog"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }

private:
  QTemporaryDir home_;
  QProcess process_;
};

class ChatAnnouncementTest : public testing::Test {
protected:
  // The retry field supplies %r as 4, and the template uses each placeholder the tests fill.
  ChatAnnouncementTest() {
    retry.setText(QStringLiteral("4"));
    announcement.setText(QString::fromLatin1(
        "/say [Lorvex] WebCam %s - Updated every %r secs (%i times / %ukb since %d) - x"));
  }

  // A client that is always found and keeps each command it is handed in sent instead of writing
  // it anywhere.
  class Recorder : public ChatClient {
  public:
    QString Name() const override { return QStringLiteral("WeeChat"); }
    bool FindChatClient() override { return true; }
    void SendToChatClient(const QByteArray& command) override { sent << command; }
    QList<QByteArray> sent;
  };

  QGroupBox group;
  QLineEdit announcement;
  QPushButton send;
  QCheckBox online;
  QLineEdit retry;
  PublishState state;
  Recorder recorder;
  // chat is declared last, so the widgets, state and recorder it is given are built before it and
  // destroyed after it.
  ChatAnnouncement chat{ChatControls{&group, &announcement, &send, &online, &retry}, state, recorder};
};

}  // namespace

// Each case gives the token, the replacement, the text and the expected result. In "aaaaa" the
// matches start at 0 and 2, leaving the final "a". A replacement is never searched again, an empty
// token changes nothing, and matching is case-sensitive.
TEST(ReplaceAll, LeftToRightWithoutOverlapAndNeverInAReplacement) {
  struct Case {
    const char* token;
    const char* replacement;
    const char* text;
    const char* result;
  };
  const Case cases[] = {
      {"%s", "OnLine", "cam %s is %s", "cam OnLine is OnLine"},
      {"aa", "X", "aaaaa", "XXa"},
      {"%s", "%s%s", "%s-%s", "%s%s-%s%s"},
      {"", "X", "text", "text"},
      {"%s", "X", "%S stays", "%S stays"},
      {"%d", "", "%d%d", ""},
      {"%i", "7", "", ""},
      {"%r", "4", "no placeholders here", "no placeholders here"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceAll(QString::fromLatin1(c.token), QString::fromLatin1(c.replacement),
                         QString::fromLatin1(c.text)),
              QString::fromLatin1(c.result))
        << c.token << " in " << c.text;
}

TEST_F(ChatAnnouncementTest, PlaceholdersAreFilledInTheirOrder) {
  const QDateTime since(QDate(2004, 3, 5), QTime(14, 7, 9));
  const QString date = DateTimeText(since, QLocale());
  // With an empty PublishState and the box unchecked, %s gives OffLine, %r gives 4, %i gives 0, %u
  // gives 0.00 and %d gives the empty online-since text.
  EXPECT_EQ(chat.FilledText(),
            QStringLiteral("/say [Lorvex] WebCam OffLine - Updated every 4 secs (0 times / 0.00kb since ) - x"));

  // The expected %d text lacks the status prefix, so only the formatted date is inserted.
  state.OnlineSinceText = StatusTexts::OnlineSincePrefix() + date;
  state.UploadCount = 42;
  state.UploadedBytes = 123456;
  online.setChecked(true);
  // The button hands the filled text to the client instead of returning it, so exactly one
  // recorded command is expected.
  chat.ButtonIrcAcClick();
  ASSERT_EQ(recorder.sent.size(), 1);
  EXPECT_EQ(QString::fromUtf8(recorder.sent[0]),
            QStringLiteral("/say [Lorvex] WebCam OnLine - Updated every 4 secs (42 times / ") +
                StatusTexts::Kilobytes(123456) + QStringLiteral("kb since ") + date +
                QStringLiteral(") - x"));

  // A date that holds later tokens is searched by them; the retry text by nothing.
  state.OnlineSinceText = QStringLiteral("Online since %i%s");
  retry.setText(QStringLiteral("%s"));
  announcement.setText(QStringLiteral("%d|%r|%D|%S"));
  // %d is filled first, so the %i and %s it brings in are replaced later and give 42OnLine; %r
  // gives "%s", which stays as is; %D and %S are not tokens.
  EXPECT_EQ(chat.FilledText(), QStringLiteral("42OnLine|%s|%D|%S"));
}

// CommandLine prefixes "*", keeps only the text before the first LF or CRLF, ends with one newline
// and caps the whole at 4096 bytes, so 5000 'a's come out at exactly 4096.
TEST(WeeChatFifo, TheCommandLineIsOneLineOfAtMostOnePipeWrite) {
  EXPECT_EQ(WeeChatFifo::CommandLine("/say hi"), QByteArray("*/say hi\n"));
  EXPECT_EQ(WeeChatFifo::CommandLine("/say one\n/quit"), QByteArray("*/say one\n"));
  EXPECT_EQ(WeeChatFifo::CommandLine("/say one\r\n/quit"), QByteArray("*/say one\n"));
  EXPECT_EQ(WeeChatFifo::CommandLine(QByteArray(5000, 'a')).size(), 4096);
  const QByteArray euros = QString(2000, QChar(0x20AC)).toUtf8();  // three bytes each
  const QByteArray line = WeeChatFifo::CommandLine(euros);
  EXPECT_LE(line.size(), 4096);
  // With 6000 bytes of euros and 4094 bytes of room beside "*" and the newline, a cut at 4092
  // bytes, 1364 whole characters, passes this check.
  EXPECT_EQ((line.size() - 2) % 3, 0);  // no character cut in two
}

// Against WeeChat itself: not running, started, sent to, killed.
TEST(WeeChatFifo, FindsARunningWeeChatAndHandsItTheFilledText) {
  // Before WeeChat runs, the IRC group reports it missing and both its button and its edit are
  // disabled.
  FormEnvironment environment;
  ErrorCollector errors;
  TMainForm form(environment.SettingsFile());
  EXPECT_EQ(form.GroupBoxIrc->title(), QStringLiteral(" WeeChat NOT FOUND! Option disabled. "));
  EXPECT_FALSE(form.ButtonIrcAc->isEnabled());
  EXPECT_FALSE(form.EditIrcAc->isEnabled());

  // The program's runtime folder, where WeeChat keeps its pipe too.
  WeeChat weechat(environment.RuntimeDir());
  // The form notices WeeChat by itself, polled here for up to ten seconds, and then enables its
  // controls.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.GroupBoxIrc->title() == QStringLiteral(" WeeChat "); },
                              10000));
  EXPECT_TRUE(form.ButtonIrcAc->isEnabled());
  EXPECT_TRUE(form.EditIrcAc->isEnabled());

  // Only the first line should arrive; WeeChat logs the /print output with %s filled as OffLine
  // and %r as 4.
  form.EditIrcAc->setText(QStringLiteral("/print Lorvex camera %s, every %r s\n/quit"));
  form.ButtonIrcAc->click();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return weechat.CoreLog().contains(QStringLiteral("Lorvex camera OffLine, every 4 s")); },
      5000))
      << weechat.CoreLog().toStdString();

  weechat.Kill();  // its pipe stays, without a reader
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return form.GroupBoxIrc->title() == QStringLiteral(" WeeChat NOT FOUND! Option disabled. "); },
      5000));
  // A fresh WeeChatFifo agrees with the form that no client is left.
  WeeChatFifo fifo;
  EXPECT_FALSE(fifo.FindChatClient());
  fifo.SendToChatClient("/print nobody");  // no reader: nothing happens, and no signal ends us
}

// Only a pipe that is itself in WeeChat's folder is taken: a link there that leads to another
// program's pipe is passed over, and nothing is written into that pipe.
TEST(WeeChatFifo, TakesOnlyAPipeInTheFolderNeverALinkToOne) {
  // WeeChatFifo searches the environment's runtime folder, so the test points it at a temporary
  // one with a weechat subfolder and saves the old values to restore them at the end.
  QTemporaryDir runtime, home, elsewhere;
  const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray previousHome = qgetenv("HOME");
  const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  qputenv("HOME", QFile::encodeName(home.path()));
  qunsetenv("XDG_CACHE_HOME");
  ASSERT_TRUE(QDir(runtime.path()).mkdir(QStringLiteral("weechat")));
  const QString folder = runtime.path() + QStringLiteral("/weechat/");

  const struct {
    bool link;
    bool taken;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    const QString pipe = (c.link ? elsewhere.path() + u'/' : folder) + QStringLiteral("weechat_fifo_123");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    if (c.link) {
      ASSERT_TRUE(QFile::link(pipe, folder + QStringLiteral("weechat_fifo_123")));
    }
    // A reader is there, as the other program would be.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    WeeChatFifo fifo;
    EXPECT_EQ(fifo.FindChatClient(), c.taken) << "link " << c.link;
    fifo.SendToChatClient("/say hi");
    char received[64] = {};
    // A count of -1, as from an empty non-blocking pipe, counts as zero bytes received.
    const ssize_t count = ::read(reader, received, sizeof received);
    EXPECT_EQ(QByteArray(received, count > 0 ? int(count) : 0),
              c.taken ? QByteArray("*/say hi\n") : QByteArray())
        << "link " << c.link;
    ::close(reader);
    // Both names are removed so the next case can make the same file name again.
    QFile::remove(folder + QStringLiteral("weechat_fifo_123"));
    QFile::remove(pipe);
  }
  // Restores the saved environment; the cache variable is set again only if it had a value before.
  qputenv("XDG_RUNTIME_DIR", previousRuntime);
  qputenv("HOME", previousHome);
  if (!previousCache.isEmpty())
    qputenv("XDG_CACHE_HOME", previousCache);
}

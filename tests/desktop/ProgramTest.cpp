#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// The built program itself, started as a user starts it, on the tray's desktop (Xvfb, openbox,
// trayer): one copy per settings file, and the signals of a log-out close it as its close box does.
namespace {

QString TrayDisplay() {
  QFile display(QStringLiteral(LORVEX_TRAY_DIR "/display"));
  display.open(QIODevice::ReadOnly);
  return u':' + QString::fromLatin1(display.readAll().trimmed());
}

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(10000);
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The program, copied into a folder of its own so that its settings file lies beside it, with a
// private runtime folder of its own.
class Program {
public:
  Program() {
    executable_ = folder_.path() + QStringLiteral("/lorvex");
    QFile::copy(QStringLiteral(LORVEX_PROGRAM), executable_);
    QFile::setPermissions(executable_, QFile::permissions(QStringLiteral(LORVEX_PROGRAM)));
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment_.insert(QStringLiteral("DISPLAY"), TrayDisplay());
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime_.path() + QStringLiteral("/config"));
    environment_.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment_.remove(QStringLiteral("PIPEWIRE_RUNTIME_DIR"));
    qputenv("DISPLAY", TrayDisplay().toLocal8Bit());
  }

  QString SettingsFile() const { return folder_.path() + QStringLiteral("/lorvex.ini"); }
  QString PrivateFolder() const { return runtime_.path() + QStringLiteral("/lorvex"); }
  QString Settings() const {
    QFile file(SettingsFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
  }
  void StartHidden() const {
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The colours too: without them the load stops before it comes to the window.
    file.write("[FORM]\r\nBrushColor=clBlack\r\nFontColor=clWhite\r\nVisible=0\r\n");
  }

  // A start that runs on: true once it has taken its place (its socket is there).
  bool Start(QProcess& process) const {
    process.setProcessEnvironment(environment_);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(executable_, {});
    return process.waitForStarted(10000) &&
           QTest::qWaitFor([&] { return !QDir(PrivateFolder())
                                              .entryList({QStringLiteral("*.socket")}, QDir::System)
                                              .isEmpty(); },
                           20000);
  }

  // A start that should end by itself: its exit code, or -1 when it did not end in time.
  int StartAndWait() const {
    QProcess process;
    process.setProcessEnvironment(environment_);
    process.start(executable_, {});
    if (!process.waitForFinished(20000)) {
      process.kill();
      process.waitForFinished(10000);
      return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

private:
  QTemporaryDir folder_;
  QTemporaryDir runtime_;
  QString executable_;
  QProcessEnvironment environment_;
};

// The program's main window (a normal window, not its error box) as the X server shows it.
bool MainWindowShown(qint64 pid) {
  const QStringList windows = Run(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--all"),
                                   QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                   QString::number(pid), QStringLiteral("--name"), QStringLiteral("^Lorvex$")})
                                  .split(u'\n', Qt::SkipEmptyParts);
  for (const QString& window : windows) {
    const QString type = Run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")});
    // An error box is a dialog (with "normal" as the fallback type).
    if (type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")) &&
        !type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")))
      return true;
  }
  return false;
}

void Stop(QProcess& process, int signal) {
  ::kill(static_cast<pid_t>(process.processId()), signal);
  ASSERT_TRUE(process.waitForFinished(20000));
}

}  // namespace

TEST(Program, ASecondStartBringsTheFirstForwardAndEnds) {
  Program program;
  program.StartHidden();
  QProcess first;
  ASSERT_TRUE(program.Start(first));
  QTest::qWait(1000);
  ASSERT_FALSE(MainWindowShown(first.processId()));  // in the tray only

  EXPECT_EQ(program.StartAndWait(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return MainWindowShown(first.processId()); }, 10000));
  EXPECT_EQ(first.state(), QProcess::Running);

  // A copy that died leaves nothing that keeps the next from running, nor from being found.
  Stop(first, SIGKILL);
  QProcess next;
  ASSERT_TRUE(program.Start(next));
  QTest::qWait(1000);
  EXPECT_EQ(next.state(), QProcess::Running);
  EXPECT_FALSE(MainWindowShown(next.processId()));
  EXPECT_EQ(program.StartAndWait(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return MainWindowShown(next.processId()); }, 10000));
  Stop(next, SIGTERM);
}

// A log-out's signal saves the settings (here the window the second start brought forward), and
// the private folder is left empty.
TEST(Program, TheSignalsOfALogOutCloseItAsTheCloseBoxDoes) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    Program program;
    program.StartHidden();
    QProcess running;
    ASSERT_TRUE(program.Start(running));
    ASSERT_EQ(program.StartAndWait(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return MainWindowShown(running.processId()); }, 10000));
    Stop(running, signal);
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit) << signal;
    EXPECT_EQ(running.exitCode(), 0) << signal;
    EXPECT_TRUE(program.Settings().contains(QStringLiteral("Visible=1\r\n"))) << signal;
    EXPECT_TRUE(program.Settings().contains(QStringLiteral("EditFTPHost=")))
        << signal << program.Settings().toStdString();
    EXPECT_EQ(QDir(program.PrivateFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList())
        << signal;
  }
}

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <xcb/xcb.h>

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

  // Options for every later start.
  void SetArguments(const QStringList& arguments) { arguments_ = arguments; }
  QString Folder() const { return folder_.path(); }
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

  // A variable of the environment of every later start.
  void SetEnvironment(const QString& name, const QString& value) { environment_.insert(name, value); }

  // A start, whatever comes of it: true once the process runs.
  bool Launch(QProcess& process) const {
    process.setProcessEnvironment(environment_);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(executable_, arguments_);
    return process.waitForStarted(10000);
  }

  // A start that runs on: true once it has taken its place (its socket is there).
  bool Start(QProcess& process) const {
    return Launch(process) &&
           QTest::qWaitFor([&] { return !QDir(PrivateFolder())
                                              .entryList({QStringLiteral("*.socket")}, QDir::System)
                                              .isEmpty(); },
                           20000);
  }

  // A start that should end by itself: its exit code, or -1 when it did not end in time.
  int StartAndWait() const {
    QProcess process;
    process.setProcessEnvironment(environment_);
    process.start(executable_, arguments_);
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
  QStringList arguments_;
  QProcessEnvironment environment_;
};

// The program's windows the X server shows: its main window and its error box (a dialog).
struct ShownWindows {
  qulonglong main = 0;
  qulonglong box = 0;
};

ShownWindows WindowsOf(qint64 pid) {
  ShownWindows found;
  const QStringList windows = Run(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--all"),
                                   QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                   QString::number(pid), QStringLiteral("--name"), QStringLiteral("^Lorvex$")})
                                  .split(u'\n', Qt::SkipEmptyParts);
  for (const QString& window : windows) {
    const QString type = Run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")});
    (type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")) ? found.box : found.main) =
        window.toULongLong();
  }
  return found;
}

// The program's main window (a normal window, not its error box) as the X server shows it.
bool MainWindowShown(qint64 pid) {
  return WindowsOf(pid).main != 0;
}

// The window a dialog is transient for, as the window manager reads it; 0 for none.
qulonglong TransientFor(qulonglong window) {
  const QString output = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                       QStringLiteral("WM_TRANSIENT_FOR")});
  const qsizetype at = output.indexOf(QStringLiteral("window id # "));
  return at < 0 ? 0 : output.mid(at + 12).trimmed().toULongLong(nullptr, 16);
}

// The managed windows bottom first, in the stacking order the window manager keeps.
QList<qulonglong> StackingOrder() {
  const QString output =
      Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  QList<qulonglong> windows;
  for (const QString& id : output.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
    windows << id.trimmed().toULongLong(nullptr, 16);
  return windows;
}

// Asks the window manager to close the window, as its title bar's close button does: openbox
// hands the client a WM_DELETE_WINDOW message.
void RequestClose(qulonglong window) {
  xcb_connection_t* connection = xcb_connect(TrayDisplay().toLocal8Bit().constData(), nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  const char name[] = "_NET_CLOSE_WINDOW";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
  ASSERT_NE(atom, nullptr);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window);
  message.type = atom->atom;
  message.data.data32[0] = XCB_CURRENT_TIME;
  message.data.data32[1] = 2;  // from a pager or tool, as a user's request
  free(atom);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  // Checked: the server has taken the request before this connection ends (a request still in
  // flight at the end is lost).
  xcb_generic_error_t* error = xcb_request_check(
      connection, xcb_send_event_checked(connection, 0, root,
                                         XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                             XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                         reinterpret_cast<const char*>(&message)));
  EXPECT_EQ(error, nullptr);
  free(error);
  xcb_disconnect(connection);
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

// The options are answered without a display: a window would need one, so none is opened.
TEST(Program, AnswersItsOptionsWithoutAWindow) {
  struct Case {
    QStringList arguments;
    int exitCode;
    QString out;  // the start of standard output
    QString err;  // a part of standard error
  };
  const QList<Case> cases = {
      {{QStringLiteral("--version")}, 0, QStringLiteral("lorvex " LORVEX_VERSION "\n"), QString()},
      {{QStringLiteral("--help")}, 0, QStringLiteral("Usage: "), QString()},
      {{QStringLiteral("-h")}, 0, QStringLiteral("Usage: "), QString()},
      {{QStringLiteral("--frobnicate")}, 2, QString(), QStringLiteral("Unknown option 'frobnicate'.")},
      {{QStringLiteral("--settings")}, 2, QString(), QStringLiteral("Missing value after '--settings'.")},
      {{QStringLiteral("--settings=")}, 2, QString(), QStringLiteral("The settings file's name is empty.")},
      {{QStringLiteral("picture.jpg")}, 2, QString(), QStringLiteral("Unexpected argument 'picture.jpg'.")},
  };
  for (const Case& c : cases) {
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LORVEX_PROGRAM), c.arguments);
    ASSERT_TRUE(process.waitForFinished(20000)) << c.arguments.join(u' ').toStdString();
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    const std::string what = c.arguments.join(u' ').toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << what;
    EXPECT_EQ(process.exitCode(), c.exitCode) << what << err.toStdString();
    if (c.exitCode == 0) {
      EXPECT_TRUE(out.startsWith(c.out)) << what << out.toStdString();
      EXPECT_EQ(err, QString()) << what;
    } else {
      EXPECT_EQ(out, QString()) << what;
      EXPECT_TRUE(err.contains(c.err)) << what << err.toStdString();
      EXPECT_TRUE(err.contains(QStringLiteral("lorvex --help"))) << what;
    }
  }
  // The help names every option the program takes.
  QProcess help;
  help.start(QStringLiteral(LORVEX_PROGRAM), {QStringLiteral("--help")});
  ASSERT_TRUE(help.waitForFinished(20000));
  const QString text = QString::fromLocal8Bit(help.readAllStandardOutput());
  for (const char* option : {"--help", "--version", "--settings <file>"})
    EXPECT_TRUE(text.contains(QLatin1String(option))) << option;
}

// A settings file named on the command line is the one read and written, and one copy runs per
// such file: a second start with it calls the first, a start with another file runs beside it.
TEST(Program, ASettingsFileNamedOnTheCommandLine) {
  Program program;
  program.StartHidden();
  QTemporaryDir elsewhere;
  const QString named = elsewhere.path() + QStringLiteral("/mine.ini");
  ASSERT_TRUE(QFile::copy(program.SettingsFile(), named));
  ASSERT_TRUE(QFile::remove(program.SettingsFile()));
  program.SetArguments({QStringLiteral("--settings"), named});

  QProcess first;
  ASSERT_TRUE(program.Start(first));
  QTest::qWait(1000);
  EXPECT_FALSE(MainWindowShown(first.processId()));  // hidden as the named file says
  EXPECT_EQ(program.StartAndWait(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return MainWindowShown(first.processId()); }, 10000));

  // The same file, named the other way the option is written, is the same copy.
  program.SetArguments({QStringLiteral("--settings=") + named});
  EXPECT_EQ(program.StartAndWait(), 0);

  QTemporaryDir another;
  program.SetArguments({QStringLiteral("--settings"), another.path() + QStringLiteral("/other.ini")});
  QProcess second;
  ASSERT_TRUE(program.Start(second));
  QTest::qWait(1000);
  EXPECT_EQ(second.state(), QProcess::Running);
  Stop(second, SIGTERM);

  Stop(first, SIGTERM);
  QFile file(named);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Visible=1\r\n"));
  EXPECT_FALSE(QFile::exists(program.SettingsFile()));
  EXPECT_TRUE(QFile::exists(another.path() + QStringLiteral("/other.ini")));
}

// Started without a camera, the program says so in a box that belongs to its window: above it and
// transient for it once both are on the screen. The window manager's close request closes the box
// as its OK does and the program runs on; a close of the main window while the box is still open
// ends the program, with the settings saved.
TEST(Program, TheStartUpErrorBoxBelongsToTheWindowAndClosesOnRequest) {
  for (const bool boxClosedFirst : {true, false}) {
    SCOPED_TRACE(boxClosedFirst ? "box closed first" : "main window closed under the box");
    Program program;
    QProcess running;
    ASSERT_TRUE(program.Start(running));
    ShownWindows windows;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      windows = WindowsOf(running.processId());
      return windows.main && windows.box;
    }, 10000));
    EXPECT_EQ(TransientFor(windows.box), windows.main);
    EXPECT_TRUE(QTest::qWaitFor([&] {
      const QList<qulonglong> order = StackingOrder();
      return order.indexOf(windows.main) >= 0 && order.indexOf(windows.box) > order.indexOf(windows.main);
    }, 5000));

    if (boxClosedFirst) {
      RequestClose(windows.box);
      EXPECT_TRUE(QTest::qWaitFor([&] { return WindowsOf(running.processId()).box == 0; }, 10000));
      QTest::qWait(500);
      EXPECT_EQ(running.state(), QProcess::Running);
      EXPECT_EQ(WindowsOf(running.processId()).main, windows.main);
    }
    RequestClose(windows.main);
    ASSERT_TRUE(running.waitForFinished(20000));
    EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running.exitCode(), 0);
    EXPECT_TRUE(program.Settings().contains(QStringLiteral("Visible=1\r\n"))) << program.Settings().toStdString();
    EXPECT_TRUE(program.Settings().contains(QStringLiteral("EditFTPHost=")));
  }
}

// With no place for its temporary files the program says so before any window, in a box that
// runs in the application's own loop, and ends with a failure once the window manager closes it.
TEST(Program, WithoutAPlaceForTemporaryFilesItSaysSoAndEndsWhenTheBoxCloses) {
  Program program;
  // A runtime folder that cannot be made, and a temporary folder that takes no folders (not even
  // root's): /proc.
  program.SetEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), program.Folder() + QStringLiteral("/no/runtime"));
  program.SetEnvironment(QStringLiteral("TMPDIR"), QStringLiteral("/proc/self"));
  QProcess starting;
  ASSERT_TRUE(program.Launch(starting));
  ShownWindows windows;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    windows = WindowsOf(starting.processId());
    return windows.box != 0;
  }, 10000));
  EXPECT_EQ(windows.main, 0u);
  QTest::qWait(500);
  EXPECT_EQ(starting.state(), QProcess::Running);  // the box waits for the user
  RequestClose(windows.box);
  ASSERT_TRUE(starting.waitForFinished(10000));
  EXPECT_EQ(starting.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(starting.exitCode(), 1);
  EXPECT_FALSE(QFile::exists(program.SettingsFile()));
}

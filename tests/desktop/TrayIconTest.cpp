#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <stdexcept>

#include "ErrorCollector.h"
#include "ErrorReport.h"
#include "FormEnvironment.h"
#include "FtpServers.h"
#include "OnlineController.h"
#include "TMainForm.h"
#include "UpDown.h"
#include "TrayIcon.h"

// The program's tray icon in a real XEmbed tray (trayer under Xvfb, started by the test run):
// clicked with the pointer as a user would.
namespace {

// Set before the application object exists: X11 on the tray's display, and no session bus, so
// Qt docks its icon in the XEmbed tray.
const bool OnTheTrayDisplay = [] {
  QFile display(QStringLiteral(LORVEX_TRAY_DIR "/display"));
  display.open(QIODevice::ReadOnly);
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("DISPLAY", ':' + display.readAll().trimmed());
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  return true;
}();

// The program goes on handling events while xdotool acts, as it would under a user's hand.
void Pointer(const QStringList& actions) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), actions);
  ASSERT_TRUE(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 10000));
}

void ClickIcon(const TrayIcon& tray, int button) {
  // Apart from the click before, so the two are not one double click (which does nothing).
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  const QPoint centre = tray.icon->geometry().center();
  Pointer({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
           QStringLiteral("click"), QString::number(button)});
}

QString WindowStates(const QWidget& window) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_STATE")});
  xprop.waitForFinished(10000);
  return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

// The X server's view of the window, not the toolkit's: "IsViewable" or "IsUnMapped".
QString MapState(const QWidget& window) {
  QProcess xwininfo;
  xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
  xwininfo.waitForFinished(10000);
  const QString output = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
  const qsizetype at = output.indexOf(QStringLiteral("Map State: "));
  return at < 0 ? QString() : output.mid(at + 11).section(u'\n', 0, 0).trimmed();
}

// The ICCCM state the window manager gives the window: "Normal", "Iconic", or empty when it
// manages the window no more (withdrawn).
QString WmState(const QWidget& window) {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("WM_STATE")});
  xprop.waitForFinished(10000);
  const QString output = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  const qsizetype at = output.indexOf(QStringLiteral("window state: "));
  return at < 0 ? QString() : output.mid(at + 14).section(u'\n', 0, 0).trimmed();
}

// What the screen shows in the area, whichever window draws it.
QImage ScreenArea(const QRect& area) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .toImage();
}

bool ShownOnScreen(const QWidget& window) {
  return MapState(window) == QStringLiteral("IsViewable") &&
         WmState(window) == QStringLiteral("Normal");
}

bool GoneFromScreen(const QWidget& window) {
  return MapState(window) == QStringLiteral("IsUnMapped") &&
         WmState(window) != QStringLiteral("Normal");
}

class TrayIconTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(form.TrayUsable());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.tray->icon->geometry().isValid(); }, 5000));
  }

  FormEnvironment environment;
  ErrorCollector errors;
  TMainForm form{environment.SettingsFile()};
};

}  // namespace

TEST_F(TrayIconTest, ALeftClickHidesAndShowsTheWindowWhichKeepsNoTaskBarButton) {
  EXPECT_TRUE(WindowStates(form).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
  const QRect place = form.geometry();
  ClickIcon(*form.tray, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
  ClickIcon(*form.tray, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }, 5000));
  EXPECT_EQ(form.geometry(), place);
  EXPECT_TRUE(WindowStates(form).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));

  // Minimised by the window manager, as the title bar's button does, it hides instead.
  Pointer({QStringLiteral("windowminimize"), QString::number(form.winId())});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
  ClickIcon(*form.tray, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isVisible(); }, 5000));
  EXPECT_FALSE(form.isMinimized());
  EXPECT_EQ(form.geometry(), place);
}

TEST_F(TrayIconTest, MinimisingUnmapsTheWindowAndTheTrayBringsItBackInItsPlace) {
  const QRect place = form.geometry();
  const QRect frame = form.frameGeometry();
  ClickIcon(*form.tray, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return GoneFromScreen(form); }, 5000));
  QTest::qWait(300);
  const QImage background = ScreenArea(frame);
  ClickIcon(*form.tray, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ShownOnScreen(form); }, 5000));
  QTest::qWait(300);
  ASSERT_NE(ScreenArea(frame), background);  // the window is seen where it stands

  Pointer({QStringLiteral("windowminimize"), QString::number(form.winId())});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
  // It stays gone: nothing maps it again behind the program's back.
  QTest::qWait(1000);
  EXPECT_TRUE(GoneFromScreen(form)) << MapState(form).toStdString() << ' '
                                    << WmState(form).toStdString();
  EXPECT_EQ(ScreenArea(frame), background);  // no frame, no black client area left

  ClickIcon(*form.tray, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ShownOnScreen(form); }, 5000));
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isMinimized());
  EXPECT_EQ(form.geometry(), place);
}

// Closing saves the window as the X server shows it: hidden after a minimise, shown after the
// tray brought it back.
TEST_F(TrayIconTest, CloseAfterAMinimiseSavesTheWindowAsItIsSeen) {
  const struct {
    bool broughtBack;
    const char* saved;
  } cases[] = {{false, "Visible=0\r\n"}, {true, "Visible=1\r\n"}};
  for (const auto& c : cases) {
    if (!form.isVisible())
      ClickIcon(*form.tray, 1);  // closed hidden in the case before
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownOnScreen(form); }, 5000))
        << c.saved << MapState(form).toStdString() << ' ' << WmState(form).toStdString();
    Pointer({QStringLiteral("windowminimize"), QString::number(form.winId())});
    // Iconified by the window manager first, then hidden by the program.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible() && GoneFromScreen(form); }, 5000));
    if (c.broughtBack) {
      ClickIcon(*form.tray, 1);
      ASSERT_TRUE(QTest::qWaitFor([&] { return ShownOnScreen(form); }, 5000));
    }
    form.tray->PopupClose->trigger();
    QFile settings(environment.SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains(c.saved)) << c.saved;
  }
}

TEST_F(TrayIconTest, TheMenuOpensOnARightClickAndCloseSavesTheHiddenWindow) {
  ClickIcon(*form.tray, 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.tray->PopupMenuTray->isVisible(); }, 5000));
  // The click's own release, under the item that opened beneath the pointer, chooses nothing.
  QTest::qWait(500);
  EXPECT_TRUE(form.tray->PopupMenuTray->isVisible());
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
  QStringList captions;
  for (const QAction* item : form.tray->PopupMenuTray->actions())
    captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
  EXPECT_EQ(captions, (QStringList{QStringLiteral("Enable FTP Update"), QStringLiteral("-"),
                                   QStringLiteral("Grab"), QStringLiteral("WeeChat msg"),
                                   QStringLiteral("Enable Surveillance"), QStringLiteral("-"),
                                   QStringLiteral("About"), QStringLiteral("-"),
                                   QStringLiteral("Close")}));
  EXPECT_FALSE(form.tray->PopupChat->isEnabled());  // no WeeChat runs here
  Pointer({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.tray->PopupMenuTray->isVisible(); }, 5000));

  ClickIcon(*form.tray, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
  bool closed = false;
  QObject::connect(&form, &TMainForm::Closed, [&] { closed = true; });
  form.tray->PopupClose->trigger();
  EXPECT_TRUE(closed);
  QFile settings(environment.SettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("Visible=0\r\n"));
}

// On a real X server (this test's display): while the login is under way, "Enabled" and its tray
// item cannot be turned over. A click on the box and the item's trigger (as a StatusNotifierItem
// menu delivers it, over D-Bus rather than as a mouse event) change nothing; the login ends online.
TEST_F(TrayIconTest, TheBoxAndItsItemWaitForTheLogin) {
  ScriptedFtp server(QStringLiteral("slowlogin"));
  form.EditFTPHost->setText(QStringLiteral("127.0.0.1"));
  form.UpDownPort->SetPosition(server.server.Port());
  form.EditFTPUser->setText(QStringLiteral("u"));
  form.EditFTPPasswd->setText(QStringLiteral("p"));
  form.PageControl->setCurrentIndex(0);
  form.raise();
  form.activateWindow();
  QTest::qWait(500);
  const QPoint box = form.CheckBoxOnline->mapToGlobal(QPoint(8, form.CheckBoxOnline->height() / 2));
  form.CheckBoxOnline->setChecked(true);  // the login takes 1.5 s
  EXPECT_FALSE(form.CheckBoxOnline->isEnabled());
  EXPECT_FALSE(form.tray->PopupEnabled->isEnabled());
  form.tray->PopupEnabled->trigger();
  QProcess click;
  click.start(QStringLiteral("xdotool"),
              {QStringLiteral("mousemove"), QString::number(box.x()), QString::number(box.y()),
               QStringLiteral("click"), QStringLiteral("1")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return click.state() == QProcess::NotRunning; }, 5000));
  EXPECT_TRUE(form.CheckBoxOnline->isChecked());
  EXPECT_TRUE(form.tray->PopupEnabled->isChecked());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.online->GoingOnline(); }, 10000));
  EXPECT_TRUE(form.CheckBoxOnline->isChecked());
  EXPECT_TRUE(form.LabelStatus->text().startsWith(QStringLiteral("Online since ")))
      << form.LabelStatus->text().toStdString();
  EXPECT_TRUE(form.CheckBoxOnline->isEnabled());
  EXPECT_TRUE(form.tray->PopupEnabled->isEnabled());
  EXPECT_TRUE(form.tray->PopupEnabled->isChecked());
  form.tray->PopupEnabled->trigger();  // now it takes the program offline
  EXPECT_FALSE(form.CheckBoxOnline->isChecked());
}

// The program's own error boxes (no test presenter): an error raised at every tick leaves one box
// up, the ticks go on, and the tray's menu opens and closes the hidden program meanwhile.
TEST(TrayIconWithErrors, TheTrayWorksWhileAnErrorComesBackAtEveryTick) {
  FormEnvironment environment;
  TMainForm form{environment.SettingsFile()};
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.tray->icon->geometry().isValid(); }, 5000));
  ClickIcon(*form.tray, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));

  const QString error = QStringLiteral("Unable to create directory \"/dev/null/shots/\"");
  int ticks = 0;
  QTimer tick;
  tick.setInterval(200);
  QObject::connect(&tick, &QTimer::timeout, ErrorReport::Guarded([&] {
                     ++ticks;
                     throw std::runtime_error(error.toStdString());
                   }));
  tick.start();
  QTest::qWait(3000);
  EXPECT_GE(ticks, 8);
  const auto boxesOf = [](const QString& text) {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->text() == text)
        ++count;
    return count;
  };
  EXPECT_EQ(boxesOf(ErrorReport::MessageText(error)), 1);

  ClickIcon(*form.tray, 3);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.tray->PopupMenuTray->isVisible(); }, 5000));
  bool closed = false;
  QObject::connect(&form, &TMainForm::Closed, [&] { closed = true; });
  const QPoint item = form.tray->PopupMenuTray->mapToGlobal(
      form.tray->PopupMenuTray->actionGeometry(form.tray->PopupClose).center());
  Pointer({QStringLiteral("mousemove"), QString::number(item.x()), QString::number(item.y()),
           QStringLiteral("click"), QStringLiteral("1")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
  const int ticksAtClose = ticks;
  QTest::qWait(500);
  EXPECT_GT(ticks, ticksAtClose);  // still ticking while the menu was open and after
  tick.stop();
  QFile settings(environment.SettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("Visible=0\r\n"));
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(widget))
      widget->close();
}

namespace {

// The managed windows in the X server's stacking order, bottom first, as the window manager
// keeps it.
QList<WId> StackingOrder() {
  QProcess xprop;
  xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
  xprop.waitForFinished(10000);
  const QString output = QString::fromLocal8Bit(xprop.readAllStandardOutput());
  QList<WId> windows;
  for (const QString& id : output.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
    windows << id.trimmed().toULongLong(nullptr, 16);
  return windows;
}

// The top-level X window that holds the widget (the window manager stacks that one).
bool Above(const QWidget& upper, const QWidget& lower) {
  const QList<WId> order = StackingOrder();
  const qsizetype up = order.indexOf(upper.winId());
  const qsizetype low = order.indexOf(lower.winId());
  return up >= 0 && low >= 0 && up > low;
}

QMessageBox* OpenBox(const QString& text) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->text() == text)
      return box;
  return nullptr;
}

}  // namespace

// A box shown while the window was hidden in the tray stands on its own; the window brought back
// from the tray covers it. The same error again brings its box to the front, where the window
// manager shows it. A box raised while the window is shown belongs to it and stays above it.
TEST(TrayIconWithErrors, ARepeatedErrorBringsItsBoxToTheFront) {
  FormEnvironment environment;
  TMainForm form{environment.SettingsFile()};
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.tray->icon->geometry().isValid(); }, 5000));
  ClickIcon(*form.tray, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));

  const QString text = QStringLiteral("Unable to write to /x/lorvex.ini.");
  ErrorReport::Show(text);
  QMessageBox* box = OpenBox(text);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ShownOnScreen(*box); }, 5000));
  ClickIcon(*form.tray, 1);  // the window comes back, over the box
  ASSERT_TRUE(QTest::qWaitFor([&] { return ShownOnScreen(form); }, 5000));
  // Clicked, as a user clicks into the window.
  const QPoint inside = form.mapToGlobal(QPoint(form.width() / 2, form.height() - 10));
  Pointer({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y()),
           QStringLiteral("click"), QStringLiteral("1")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return Above(form, *box); }, 5000));

  ErrorReport::Show(text);  // the same error again
  EXPECT_TRUE(QTest::qWaitFor([&] { return Above(*box, form); }, 5000));
  EXPECT_EQ(OpenBox(text), box);  // no second box
  EXPECT_TRUE(box->informativeText().contains(QStringLiteral("2 times"))) << box->informativeText().toStdString();
  box->close();

  // Raised while the window is shown, a box belongs to the window: a click into the window
  // leaves the box above it.
  const QString other = QStringLiteral("Bitmap image is not valid.");
  ErrorReport::Show(other);
  QMessageBox* owned = OpenBox(other);
  ASSERT_NE(owned, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ShownOnScreen(*owned); }, 5000));
  Pointer({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y()),
           QStringLiteral("click"), QStringLiteral("1")});
  QTest::qWait(500);
  EXPECT_TRUE(Above(*owned, form));
  owned->close();
}

// The pointer resting on the icon in the tray shows how the last store went, as the window's line
// under the status line does.
TEST_F(TrayIconTest, TheIconsTooltipSaysHowTheLastStoreWent) {
  form.ShowStoreOutcome(QStringLiteral("Not connected"));
  const QString line = form.LabelLastStore->text();
  ASSERT_TRUE(line.startsWith(QStringLiteral("Storing failed since ")));
  const QPoint centre = form.tray->icon->geometry().center();
  Pointer({QStringLiteral("mousemove"), QString::number(centre.x() - 3), QString::number(centre.y()),
           QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
  EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text().endsWith(line); }, 10000))
      << QToolTip::text().toStdString();
  form.ShowStoreOutcome({});
  EXPECT_EQ(form.tray->icon->toolTip(), QStringLiteral("Lorvex\n") + form.LabelLastStore->text());
  EXPECT_TRUE(form.LabelLastStore->text().startsWith(QStringLiteral("Last picture stored ")));
  Pointer({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("400")});
}

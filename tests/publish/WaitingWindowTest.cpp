#include "PublishFixture.h"
#include "SilentResolver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <qpa/qwindowsysteminterface.h>

// A close request as the window system delivers it: queued, and so held by a wait that holds
// user input.
namespace {

void CloseFromTheWindowSystem(QWidget* form) {
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      form->windowHandle());
}

class WaitingWindowTest : public PublishFixture {
protected:
  void Show() {
    form.PageControl->setCurrentIndex(0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
};

}  // namespace

// A close request during a wait on a server that never answers ends the wait at once and closes
// the window as usual, with the settings saved.
TEST_F(WaitingWindowTest, ACloseRequestEndsAWaitAtOnce) {
  ScriptedFtp server(QStringLiteral("silent"));
  Account(server.server.Port(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("/"));
  Show();
  bool closed = false;
  QObject::connect(&form, &TMainForm::Closed, [&] { closed = true; });
  QTimer::singleShot(500, &form, [this] { CloseFromTheWindowSystem(&form); });
  QElapsedTimer elapsed;
  elapsed.start();
  form.CheckBoxOnline->setChecked(true);
  EXPECT_LT(elapsed.elapsed(), 5000);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form.isVisible());
  QFile settings(environment.SettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("CheckBoxOnline=1\r\n"));
}

// A stored ticked box goes online after start-up, so the window is there at once even when the
// server does not answer; closing it then ends that wait too.
TEST(WaitingWindowStart, TheWindowAppearsAtOnceAndClosesDuringTheStartUpWait) {
  ScriptedFtp server(QStringLiteral("silent"));
  FormEnvironment environment;
  ErrorCollector errors;
  {
    QFile settings(environment.SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[FORM]\r\nCheckBoxOnline=1\r\nEditFTPHost=127.0.0.1\r\nUpDownPort=" +
                   QByteArray::number(server.server.Port()) +
                   "\r\nBrushColor=clBlack\r\nFontColor=clWhite\r\nVisible=1\r\n");
  }
  QElapsedTimer elapsed;
  elapsed.start();
  TMainForm form(environment.SettingsFile());
  EXPECT_LT(elapsed.elapsed(), 3000);
  EXPECT_TRUE(form.CheckBoxOnline->isChecked());
  bool closed = false;
  QObject::connect(&form, &TMainForm::Closed, [&] { closed = true; });
  QTimer::singleShot(800, &form, [&form] { CloseFromTheWindowSystem(&form); });
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
  EXPECT_LT(elapsed.elapsed(), 5000);
  EXPECT_TRUE(errors.messages.isEmpty() || errors.messages == NoDriverMessage)
      << errors.messages.join(u',').toStdString();
}

// Going online to a host whose name the resolver never answers, then closing: the window closes
// within a second, and the program's process ends without waiting for the lookup. Runs in a copy
// of this test inside a namespace whose resolver is a silent name server of the test's own.
TEST_F(WaitingWindowTest, ACloseDuringAHangingLookupEndsAtOnce) {
  if (!SilentResolver::Inside()) {
    SilentResolver resolver;
    if (!resolver.Made())
      GTEST_SKIP() << "cannot make a network namespace (ip netns needs root): the hanging lookup is not tried";
    QString output;
    EXPECT_TRUE(resolver.RunInside(
        QStringLiteral("WaitingWindowTest.ACloseDuringAHangingLookupEndsAtOnce"), output))
        << output.toStdString();
    EXPECT_TRUE(resolver.Asked()) << "the lookup never reached the name server";
    return;
  }
  Account(2121, QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("/"));
  form.EditFTPHost->setText(QStringLiteral("camera.example.net"));
  Show();
  bool closed = false;
  QElapsedTimer sinceClose;
  QObject::connect(&form, &TMainForm::Closed, [&] { closed = true; });
  QTimer::singleShot(500, &form, [&] {
    sinceClose.start();
    CloseFromTheWindowSystem(&form);
  });
  form.CheckBoxOnline->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
  EXPECT_LT(sinceClose.elapsed(), 1000);
}

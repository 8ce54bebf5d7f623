#include "PublishFixture.h"
#include "SilentResolver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QPointer>
#include <QTabWidget>
#include <utility>

#include "TSmtpForm.h"
#include "TestCertificates.h"
#include "TrayIcon.h"
#include <qpa/qwindowsysteminterface.h>

// Input and close requests as the window system delivers them: queued, through the event loop.
namespace {

void CloseFromTheWindowSystem(QWidget* form) {
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
      form->windowHandle());
}

void TypeFromTheWindowSystem(QWidget* window, const QString& text) {
  for (const QChar letter : text)
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
      QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
          window->windowHandle(), type, letter.toUpper().unicode(), Qt::NoModifier, QString(letter));
}

void ClickFromTheWindowSystem(QWidget* widget) {
  const QPoint local = widget->mapTo(widget->window(), QPoint(8, widget->height() / 2));
  const QPoint global = widget->mapToGlobal(QPoint(8, widget->height() / 2));
  for (const auto& [buttons, type] : {std::pair{Qt::MouseButtons(Qt::LeftButton), QEvent::MouseButtonPress},
                                      std::pair{Qt::MouseButtons(), QEvent::MouseButtonRelease}})
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        widget->window()->windowHandle(), local, global, buttons, Qt::LeftButton, type);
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

// A close request while going online waits on a server that never answers ends that at once and
// closes the window as usual, with the settings saved.
TEST_F(WaitingWindowTest, ACloseRequestEndsGoingOnlineAtOnce) {
  ScriptedFtp server(QStringLiteral("silent"));
  Account(server.server.Port(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("/"));
  Show();
  bool closed = false;
  QObject::connect(&form, &TMainForm::Closed, [&] { closed = true; });
  QElapsedTimer elapsed;
  elapsed.start();
  form.CheckBoxOnline->setChecked(true);
  EXPECT_LT(elapsed.elapsed(), 1000);  // the window does not wait for the server
  EXPECT_TRUE(form.online->GoingOnline());
  EXPECT_FALSE(form.CheckBoxOnline->isEnabled());
  EXPECT_FALSE(form.tray->PopupEnabled->isEnabled());
  QTimer::singleShot(500, &form, [this] { CloseFromTheWindowSystem(&form); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
  EXPECT_LT(elapsed.elapsed(), 5000);
  EXPECT_FALSE(form.online->GoingOnline());
  EXPECT_FALSE(form.isVisible());
  QFile settings(environment.SettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("CheckBoxOnline=1\r\n"));
}

// A close request to the window while the certificate question is open answers it No and closes
// the window as the close box does: nothing trusted, going online over, the settings saved.
TEST_F(WaitingWindowTest, ACloseRequestAnswersAnOpenCertificateQuestionNo) {
  const TestCertificates& certificates = Certificates();
  Vsftpd selfSigned(QStringLiteral("127.0.0.1"), certificates.rogueCertificate, certificates.rogueKey);
  Account(selfSigned.server.Port(), QString(), QString(), QStringLiteral("/upload"));
  Show();
  bool closed = false;
  QObject::connect(&form, &TMainForm::Closed, [&] { closed = true; });
  form.CheckBoxOnline->setChecked(true);
  QPointer<QWidget> question;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == QStringLiteral("QuestionBox") && window->isVisible())
        question = window;
    return !question.isNull();
  }, 30000));
  CloseFromTheWindowSystem(&form);
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return question.isNull(); }, 5000));
  EXPECT_FALSE(form.online->GoingOnline());
  EXPECT_TRUE(form.state.TrustedCertificate.isEmpty());
  QFile settings(environment.SettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("CheckBoxOnline=1\r\n"));
}

// While the upload job logs in again to a server that answers nothing, every key typed into
// the SMTP dialog arrives, and a click on "Enabled" takes the program offline at once.
TEST_F(WaitingWindowTest, KeysAndClicksArriveWhileAReconnectWaits) {
  ScriptedFtp server(QStringLiteral("dropsilent"));
  Account(server.server.Port(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("/cam"));
  Show();
  ASSERT_TRUE(TickOnline(form));
  ASSERT_TRUE(Status().startsWith(QStringLiteral("Online since "))) << Status().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form.FTP->Connected(); }, 5000));
  snapshot.picture = "jpeg";
  form.uploads->TimerRetryTimer();  // logs in again, and waits for the greeting
  ASSERT_TRUE(form.uploads->UploadRunning());

  TSmtpForm smtp(environment.SettingsFile());
  smtp.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&smtp));
  QApplication::setActiveWindow(&smtp);
  smtp.EditMailFrom->clear();
  smtp.EditMailFrom->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&smtp));
  QElapsedTimer elapsed;
  elapsed.start();
  TypeFromTheWindowSystem(&smtp, QStringLiteral("cam@example.org"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return smtp.EditMailFrom->text() == QStringLiteral("cam@example.org"); }, 3000))
      << smtp.EditMailFrom->text().toStdString();
  EXPECT_TRUE(form.uploads->UploadRunning());  // still waiting meanwhile

  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ClickFromTheWindowSystem(form.CheckBoxOnline);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !form.CheckBoxOnline->isChecked(); }, 3000));
  EXPECT_FALSE(form.uploads->UploadRunning());
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Currently Offline"))) << Status().toStdString();
  EXPECT_LT(elapsed.elapsed(), 10000);  // far below the 30 s the greeting may take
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

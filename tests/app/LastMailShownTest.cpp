/*
 * Drives the main form's "Last mail" line and the tray icon's tooltip through real mail servers
 * and checks both after each send. The fixture fills in the SMTP dialog and the recipient field,
 * and links the SMTP dialog to the form before each test. Send writes a picture, queues it and
 * starts a send right away. The test shows the window on its third page, records its width, and
 * then sends three times: to a server that refuses the recipient, to an address that is refused
 * before sending, and to a server that accepts the mail.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>

#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "MailNotifier.h"
#include "SmtpServers.h"
#include "TMainForm.h"
#include "TSmtpForm.h"
#include "TrayIcon.h"
#include "UpDown.h"

// The "Last mail" line and the tray's tooltip against real mail servers: a failed mail stays in
// sight, without widening the window, until a mail goes out.
namespace {

// Builds the expression again on each call from a Latin-1 pattern; the test uses it once, for the
// timestamp of a sent mail.
bool Matches(const QString& text, const char* pattern) {
  return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

}  // namespace

namespace {

// The members are built in the order they are declared. The environment comes first, so the
// settings file exists before either form reads it, and the error collector exists before the form
// can report anything.
class MailShownTest : public testing::Test {
protected:
  MailShownTest() {
    smtp.EditMailFrom->setText(QStringLiteral("cam@example.org"));
    smtp.EditSMTPIP->setText(QStringLiteral("127.0.0.1"));
    // Links the SMTP dialog to the main form, so that the mail code takes its server, port and
    // sender from the dialog's fields.
    form.SetDialogs(&smtp, nullptr);
    form.EditSurvMailTo->setText(QStringLiteral("ann@example.org"));
  }

  // Any assertion here ends only this helper, so the test goes on. EXPECT_THROW around Send
  // catches an exception thrown while SendQueuedMail runs on this thread.
  void Send(const QString& name) {
    QFile picture(form.state.TempDir + name);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    // A 500-byte file stands in for a picture; only its name and its presence in the temp folder
    // count.
    picture.write(QByteArray(500, 'p'));
    picture.close();
    form.state.PendingMailFiles.Append(name);
    // Without this call a send right after the previous one falls inside the throttle window and
    // is held back.
    form.mail->TimerNoNewMailTimer();  // the throttle window of the last send is over
    form.mail->SendQueuedMail();
  }

  QString LastMail() const { return form.LabelLastMail->text(); }
  QString Tray() const { return form.tray->icon->toolTip(); }

  FormEnvironment environment;
  ErrorCollector errors;
  TMainForm form{environment.SettingsFile()};
  TSmtpForm smtp{environment.SettingsFile()};
};

}  // namespace

TEST_F(MailShownTest, AFailedMailIsShownWithoutWideningTheWindowUntilAMailGoesOut) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.PageControl->setCurrentIndex(2);
  QApplication::processEvents();
  const int width = form.width();

  SmtpServer refusing(QStringLiteral("refuse-rcpt"));
  smtp.UpDownSMTPPort->SetPosition(refusing.server.Port());
  Send(QStringLiteral("a.jpg"));
  // Fifteen seconds give the send time to fail on its worker and bring its result back to this
  // thread.
  ASSERT_TRUE(QTest::qWaitFor([&] { return LastMail().startsWith(QStringLiteral("Last mail failed")); }, 15000))
      << LastMail().toStdString();
  EXPECT_TRUE(LastMail().endsWith(QStringLiteral(": RCPT TO refused: 550 recipient refused")))
      << LastMail().toStdString();
  // The tooltip is the program's name on one line and the same text as the label below it.
  EXPECT_EQ(Tray(), QStringLiteral("Lorvex\n") + LastMail());
  QApplication::processEvents();
  // The events are handled first so that any relayout the new text causes has happened before the
  // width is compared.
  EXPECT_EQ(form.width(), width);

  // Refused before anything is sent: the line says so as well as the error box.
  form.EditSurvMailTo->setText(QStringLiteral("Ann at home"));
  // The refusal is thrown on this thread, before any server is contacted. The line still has to
  // show the failure, with the bad address in it.
  EXPECT_THROW(Send(QStringLiteral("b.jpg")), std::runtime_error);
  ASSERT_TRUE(QTest::qWaitFor([&] { return LastMail().contains(QStringLiteral("Ann at home")); }, 5000))
      << LastMail().toStdString();
  EXPECT_TRUE(LastMail().startsWith(QStringLiteral("Last mail failed "))) << LastMail().toStdString();
  EXPECT_EQ(Tray(), QStringLiteral("Lorvex\n") + LastMail());
  QApplication::processEvents();
  EXPECT_EQ(form.width(), width);

  SmtpServer server(QStringLiteral("plain"));
  smtp.UpDownSMTPPort->SetPosition(server.server.Port());
  form.EditSurvMailTo->setText(QStringLiteral("ann@example.org"));
  Send(QStringLiteral("c.jpg"));
  // Checked as soon as Send returns, before the label is polled.
  ASSERT_FALSE(server.Mail().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !LastMail().contains(QStringLiteral("failed")); }, 15000))
      << LastMail().toStdString();
  // The pictures of both failed mails went with it.
  EXPECT_TRUE(Matches(LastMail(), "^Last mail \\d\\d:\\d\\d:\\d\\d, 3 pictures to 1 recipient$"))
      << LastMail().toStdString();
  EXPECT_EQ(Tray(), QStringLiteral("Lorvex\n") + LastMail());
}

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "IniFile.h"
#include "SmtpServers.h"
#include "TSmtpForm.h"
#include "UpDown.h"

namespace {

QMessageBox* OpenQuestion() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->objectName() == QStringLiteral("QuestionBox") && window->isVisible())
      return qobject_cast<QMessageBox*>(window);
  return nullptr;
}

class TSmtpFormTest : public testing::Test {
protected:
  // Clicks "Test" and waits for the outcome; the question about a certificate, when one comes,
  // is answered and its text kept.
  QString Test(TSmtpForm& form, QMessageBox::StandardButton answer = QMessageBox::No) {
    QTimer answering;
    answering.setInterval(50);
    QObject::connect(&answering, &QTimer::timeout, [&] {
      if (auto* box = OpenQuestion()) {
        question = box->text();
        details = box->informativeText();
        defaultNo = box->defaultButton() == box->button(QMessageBox::No);
        box->button(answer)->click();
      }
    });
    answering.start();
    form.ButtonTest->click();
    EXPECT_EQ(form.ButtonTest->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form.ButtonTest->text() == QStringLiteral("Test") && !OpenQuestion(); }, 60000));
    return form.LabelTestOutcome->text();
  }

  void Use(TSmtpForm& form, int port, const QString& password, int security) {
    form.EditSMTPIP->setText(QStringLiteral("127.0.0.1"));
    form.UpDownSMTPPort->SetPosition(port);
    form.EditSMTPUser->setText(QStringLiteral("webcam"));
    form.EditSMTPPwd->setText(password);
    form.ComboBoxSMTPSecurity->setCurrentIndex(security);
  }

  FormEnvironment environment;
  ErrorCollector errors;
  QString question;
  QString details;
  bool defaultNo = false;
};

}  // namespace

TEST_F(TSmtpFormTest, ControlsAndTheirDefaults) {
  TSmtpForm form(environment.SettingsFile());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("SMTP Configuration"));
  EXPECT_EQ(form.size(), QSize(282, 262));
  EXPECT_EQ(form.EditSMTPPort->text(), QStringLiteral("25"));
  EXPECT_EQ(form.UpDownSMTPPort->Position(), 25);
  EXPECT_EQ(form.UpDownSMTPPort->Minimum(), 1);
  EXPECT_EQ(form.UpDownSMTPPort->Maximum(), 9999);
  EXPECT_EQ(form.EditSMTPPwd->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form.ButtonOk->text(), QStringLiteral("Ok"));
  EXPECT_TRUE(form.ButtonOk->font().bold());
  for (QLineEdit* edit : {form.EditMailFrom, form.EditSMTPIP, form.EditSMTPUser, form.EditSMTPPwd})
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(TSmtpFormTest, TabOrderRunsFromTheServerToTheSender) {
  TSmtpForm form(environment.SettingsFile());
  const QList<QWidget*> expected = {form.EditSMTPIP,     form.EditSMTPUser,   form.EditSMTPPwd,
                                    form.EditSMTPPort,   form.UpDownSMTPPort, form.ComboBoxSMTPSecurity,
                                    form.ButtonOk,       form.ButtonTest,     form.EditMailFrom,
                                    form.EditSMTPIP};
  QWidget* widget = expected.front();
  for (qsizetype i = 1; i < expected.size(); ++i) {
    do {
      widget = widget->nextInFocusChain();
    } while (!(widget->focusPolicy() & Qt::TabFocus));
    EXPECT_EQ(widget, expected[i]) << "step " << i;
  }
}

TEST_F(TSmtpFormTest, OnlyOkOrTheCloseBoxEndsTheDialog) {
  TSmtpForm form(environment.SettingsFile());
  form.EditSMTPIP->setText(QStringLiteral("mail.example.org"));
  bool escapeIgnored = false;
  QTimer::singleShot(0, [&] {
    QTest::keyClick(&form, Qt::Key_Escape);
    QTest::keyClick(form.EditSMTPIP, Qt::Key_Return);
    escapeIgnored = form.isVisible();
    EXPECT_EQ(form.focusWidget(), static_cast<QWidget*>(form.EditMailFrom));
    // Enter on the focused button presses it.
    form.ButtonOk->setFocus();
    QTest::keyClick(form.ButtonOk, Qt::Key_Return);
  });
  form.exec();
  EXPECT_TRUE(escapeIgnored);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.EditSMTPIP->text(), QStringLiteral("mail.example.org"));
}

// The choice is a settings key of its own; port 465 selects TLS from the start, as do settings
// saved on port 465 before the choice existed.
TEST_F(TSmtpFormTest, SecurityChoice) {
  {
    TSmtpForm form(environment.SettingsFile());
    EXPECT_EQ(form.ComboBoxSMTPSecurity->count(), 4);
    EXPECT_EQ(form.ComboBoxSMTPSecurity->currentText(), QStringLiteral("STARTTLS when offered"));
    EXPECT_EQ(form.Security(), SmtpSecurity::StartTlsWhenOffered);
    form.UpDownSMTPPort->SetPosition(465);
    EXPECT_EQ(form.ComboBoxSMTPSecurity->currentText(), QStringLiteral("TLS from the start"));
    form.UpDownSMTPPort->SetPosition(4650);
    form.ComboBoxSMTPSecurity->setCurrentIndex(3);
    EXPECT_EQ(form.Security(), SmtpSecurity::None);
  }
  EXPECT_EQ(IniFile(environment.SettingsFile()).ReadInteger("FORM", "ComboBoxSMTPSecurity", -1), 3);
  {
    TSmtpForm form(environment.SettingsFile());
    EXPECT_EQ(form.Security(), SmtpSecurity::None);
    EXPECT_EQ(form.UpDownSMTPPort->Position(), 4650);
  }
  IniFile old(environment.SettingsFile());
  old.WriteString("FORM", "ComboBoxSMTPSecurity", "");
  old.WriteInteger("FORM", "UpDownSMTPPort", 465);
  old.UpdateFile();
  QFile file(environment.SettingsFile());
  file.open(QIODevice::ReadOnly);
  const QByteArray withoutKey = file.readAll().replace("ComboBoxSMTPSecurity=\r\n", "");
  file.close();
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(withoutKey);
  file.close();
  TSmtpForm form(environment.SettingsFile());
  EXPECT_EQ(form.Security(), SmtpSecurity::TlsFromStart);
}

// Port 465 speaks TLS from the first byte: moving to it chooses that, and moving away from it
// (to 587, 25) chooses STARTTLS when offered again. Another choice the user made stays; a port
// typed through 465 on the way (4650) counts once it is complete.
TEST_F(TSmtpFormTest, ThePortAndTheSecurityGoTogether) {
  TSmtpForm form(environment.SettingsFile());
  struct Step {
    int port;
    int chosen;  // the security the user picks after the port; -1: none
    SmtpSecurity expected;
  };
  const Step steps[] = {
      {465, -1, SmtpSecurity::TlsFromStart},
      {587, -1, SmtpSecurity::StartTlsWhenOffered},
      {465, -1, SmtpSecurity::TlsFromStart},
      {25, -1, SmtpSecurity::StartTlsWhenOffered},
      {587, 1, SmtpSecurity::StartTlsRequired},
      {25, -1, SmtpSecurity::StartTlsRequired},
      {465, 3, SmtpSecurity::None},
      {587, -1, SmtpSecurity::None},
  };
  for (const Step& step : steps) {
    form.UpDownSMTPPort->SetPosition(step.port);
    if (step.chosen >= 0)
      form.ComboBoxSMTPSecurity->setCurrentIndex(step.chosen);
    EXPECT_EQ(form.Security(), step.expected) << step.port;
  }

  form.ComboBoxSMTPSecurity->setCurrentIndex(2);  // TLS from the start on 587: the user's choice
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.EditSMTPPort->setFocus();
  form.EditSMTPPort->selectAll();
  QTest::keyClicks(form.EditSMTPPort, QStringLiteral("4650"));
  QTest::keyClick(form.EditSMTPPort, Qt::Key_Tab);
  EXPECT_EQ(form.UpDownSMTPPort->Position(), 4650);
  EXPECT_EQ(form.Security(), SmtpSecurity::TlsFromStart);
  form.EditSMTPPort->setFocus();
  form.EditSMTPPort->selectAll();
  QTest::keyClicks(form.EditSMTPPort, QStringLiteral("465"));
  EXPECT_EQ(form.Security(), SmtpSecurity::TlsFromStart);
  form.ComboBoxSMTPSecurity->setCurrentIndex(0);
  form.EditSMTPPort->selectAll();
  QTest::keyClicks(form.EditSMTPPort, QStringLiteral("4650"));
  QTest::keyClick(form.EditSMTPPort, Qt::Key_Tab);
  EXPECT_EQ(form.Security(), SmtpSecurity::StartTlsWhenOffered);  // 465 was never complete
  form.close();
}

// "Test" against a real mail server: the login over STARTTLS and over TLS from the start on a
// port that is not 465, and a refused password, each in words.
TEST_F(TSmtpFormTest, TestButtonAgainstExim) {
  EximServer exim;
  TSmtpForm form(environment.SettingsFile());
  Use(form, exim.Port(), QStringLiteral("s3cret"), 1);
  EXPECT_TRUE(Test(form).startsWith(QStringLiteral("Logged in to 127.0.0.1 over STARTTLS (TLS 1.")))
      << form.LabelTestOutcome->text().toStdString();
  Use(form, exim.TlsPort(), QStringLiteral("s3cret"), 2);
  EXPECT_TRUE(Test(form).startsWith(QStringLiteral("Logged in to 127.0.0.1 over TLS (TLS 1.")))
      << form.LabelTestOutcome->text().toStdString();
  Use(form, exim.Port(), QStringLiteral("wrong"), 0);
  EXPECT_EQ(Test(form), QStringLiteral("Login refused: 535 Incorrect authentication data"));
  EXPECT_TRUE(exim.Delivered(1, 0).isEmpty());  // a test sends no mail
}

// "Test" against Exim offering only AUTH PLAIN logs in, rather than finding no login to do; a
// security choice that does not fit the port says what to change.
TEST_F(TSmtpFormTest, TestButtonLogsInWithPlainAndNamesASecurityMismatch) {
  EximServer exim(QStringLiteral("plain"));
  TSmtpForm form(environment.SettingsFile());
  Use(form, exim.Port(), QStringLiteral("s3cret"), 1);
  EXPECT_TRUE(Test(form).startsWith(QStringLiteral("Logged in to 127.0.0.1 over STARTTLS (TLS 1.")))
      << form.LabelTestOutcome->text().toStdString();
  Use(form, exim.Port(), QStringLiteral("s3cret"), 2);
  EXPECT_EQ(Test(form), QStringLiteral("this port speaks STARTTLS: choose STARTTLS"));
  Use(form, exim.TlsPort(), QStringLiteral("s3cret"), 0);
  EXPECT_EQ(Test(form), QStringLiteral("this port expects TLS from the start"));
}

// A self-signed certificate: the test asks, the answer "Yes" trusts it for the host (kept in the
// settings) and the login goes through; another certificate for that host asks again.
TEST_F(TSmtpFormTest, TestButtonAsksToTrustACertificate) {
  SmtpServer rogue(QStringLiteral("rogue"));
  {
    TSmtpForm form(environment.SettingsFile());
    Use(form, rogue.server.Port(), QStringLiteral("pw"), 0);
    EXPECT_EQ(Test(form, QMessageBox::No),
              QStringLiteral("The certificate of 127.0.0.1 is not trusted: trust it?"));
    EXPECT_EQ(question, QStringLiteral("The certificate of 127.0.0.1 is not trusted: trust it?"));
    EXPECT_TRUE(details.startsWith(QStringLiteral(
        "The certificate is self-signed: the server vouches for itself, as a NAS box or a home "
        "server often does.\nTrust it only if its SHA-256 fingerprint below is the one the "
        "server's owner gives you or the server's admin page shows.\n\nSubject: ")))
        << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("SHA-256: "))) << details.toStdString();
    EXPECT_TRUE(defaultNo);
    EXPECT_TRUE(form.TrustedFingerprint(QStringLiteral("127.0.0.1")).empty());
    question.clear();
    EXPECT_TRUE(Test(form, QMessageBox::Yes).startsWith(QStringLiteral("Logged in to 127.0.0.1 over STARTTLS")))
        << form.LabelTestOutcome->text().toStdString();
    EXPECT_EQ(form.TrustedFingerprint(QStringLiteral("127.0.0.1")).size(), 95u);
    EXPECT_TRUE(form.TrustedFingerprint(QStringLiteral("localhost")).empty());
  }
  const QByteArray stored = IniFile(environment.SettingsFile()).ReadString("FORM", "SMTPTrustedCertificate", {});
  EXPECT_TRUE(stored.startsWith("127.0.0.1 ")) << stored.toStdString();
  {
    TSmtpForm form(environment.SettingsFile());
    question.clear();
    EXPECT_TRUE(Test(form).startsWith(QStringLiteral("Logged in"))) << form.LabelTestOutcome->text().toStdString();
    EXPECT_TRUE(question.isEmpty());  // trusted: no question
  }
  IniFile changed(environment.SettingsFile());
  changed.WriteString("FORM", "SMTPTrustedCertificate", "127.0.0.1 " + QByteArray(95, 'A'));
  changed.UpdateFile();
  TSmtpForm form(environment.SettingsFile());
  EXPECT_EQ(Test(form), QStringLiteral("The certificate of 127.0.0.1 has changed: trust the new one?"));
  EXPECT_TRUE(details.startsWith(
      QStringLiteral("The certificate of 127.0.0.1 has changed since you trusted it.\n")))
      << details.toStdString();
  EXPECT_TRUE(details.contains(QStringLiteral("Trusted before: AAAA")));
}

// Closing the dialog while its certificate question is open answers the question No.
TEST_F(TSmtpFormTest, ClosingTheDialogAnswersAnOpenQuestionNo) {
  SmtpServer rogue(QStringLiteral("rogue"));
  TSmtpForm form(environment.SettingsFile());
  form.show();
  Use(form, rogue.server.Port(), QStringLiteral("pw"), 0);
  form.ButtonTest->click();
  ASSERT_TRUE(QTest::qWaitFor([] { return OpenQuestion() != nullptr; }, 60000));
  QPointer<QMessageBox> box = OpenQuestion();
  form.close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 5000));
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.TrustedFingerprint(QStringLiteral("127.0.0.1")).empty());
  EXPECT_EQ(form.ButtonTest->text(), QStringLiteral("Test"));
}

// A server that never answers: "Cancel" ends the test at once and the dialog stays responsive.
TEST_F(TSmtpFormTest, ATestCanBeCancelled) {
  SmtpServer silent(QStringLiteral("silent"));
  TSmtpForm form(environment.SettingsFile());
  Use(form, silent.server.Port(), QStringLiteral("pw"), 0);
  form.ButtonTest->click();
  QTest::qWait(300);
  EXPECT_EQ(form.ButtonTest->text(), QStringLiteral("Cancel"));
  QElapsedTimer elapsed;
  elapsed.start();
  form.ButtonTest->click();
  EXPECT_LT(elapsed.elapsed(), 2000);
  EXPECT_EQ(form.ButtonTest->text(), QStringLiteral("Test"));
  EXPECT_EQ(form.LabelTestOutcome->text(), QStringLiteral("Test cancelled"));
}

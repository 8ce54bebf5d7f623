#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "TSmtpForm.h"
#include "UpDown.h"

namespace {

class TSmtpFormTest : public testing::Test {
protected:
  FormEnvironment environment;
  ErrorCollector errors;
};

}  // namespace

TEST_F(TSmtpFormTest, ControlsAndTheirDefaults) {
  TSmtpForm form(environment.SettingsFile());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("SMTP Configuration"));
  EXPECT_EQ(form.size(), QSize(282, 169));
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
  const QList<QWidget*> expected = {form.EditSMTPIP,     form.EditSMTPUser, form.EditSMTPPwd,
                                    form.EditSMTPPort,   form.UpDownSMTPPort, form.ButtonOk,
                                    form.EditMailFrom,   form.EditSMTPIP};
  QWidget* widget = expected.front();
  for (qsizetype i = 1; i < expected.size(); ++i) {
    do {
      widget = widget->nextInFocusChain();
    } while (!(widget->focusPolicy() & Qt::TabFocus));
    EXPECT_EQ(widget, expected[i]) << "step " << i;
  }
}

TEST_F(TSmtpFormTest, PortFieldTakesDigitsOnly) {
  TSmtpForm form(environment.SettingsFile());
  form.EditSMTPPort->setCursorPosition(2);
  QTest::keyClicks(form.EditSMTPPort, QStringLiteral("a-"));
  QTest::keyClick(form.EditSMTPPort, Qt::Key_Backspace);
  EXPECT_EQ(form.EditSMTPPort->text(), QStringLiteral("25"));
  QTest::keyClick(form.EditSMTPPort, Qt::Key_Up);
  EXPECT_EQ(form.UpDownSMTPPort->Position(), 26);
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
    form.ButtonOk->click();
  });
  form.exec();
  EXPECT_TRUE(escapeIgnored);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.EditSMTPIP->text(), QStringLiteral("mail.example.org"));
}

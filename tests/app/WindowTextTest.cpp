#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "ErrorCollector.h"
#include "FormEnvironment.h"
#include "StatusTexts.h"
#include "TMainForm.h"
#include "TSmtpForm.h"
#include "WrappingLabel.h"

// Every window at the desktop fonts users choose: no control shows less than its whole text.
namespace {

// Why the control's text does not fit in it; empty when it fits.
QString Cut(const QWidget* control) {
  QSize needed;
  if (const auto* wrapping = qobject_cast<const WrappingLabel*>(control))
    needed = QSize(0, wrapping->heightForWidth(control->width()));
  else if (const auto* label = qobject_cast<const QLabel*>(control))
    needed = label->wordWrap() ? QSize(0, label->heightForWidth(control->width())) : label->sizeHint();
  else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
    needed = button->text().isEmpty() ? QSize() : control->sizeHint();  // arrows show no text
  else if (qobject_cast<const QComboBox*>(control) || qobject_cast<const QGroupBox*>(control))
    needed = control->minimumSizeHint();
  else if (qobject_cast<const QLineEdit*>(control))
    needed = QSize(0, control->minimumSizeHint().height());
  else
    return {};
  if (needed.width() <= control->width() && needed.height() <= control->height())
    return {};
  return QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
      .arg(control->objectName(), control->property("text").toString())
      .arg(needed.width())
      .arg(needed.height())
      .arg(control->width())
      .arg(control->height());
}

// The cut controls among those the window shows now, one a line; empty when none is cut.
std::string CutControls(const QWidget& window) {
  QStringList cut;
  for (const QWidget* control : window.findChildren<QWidget*>())
    if (control->isVisible())
      if (const QString why = Cut(control); !why.isEmpty())
        cut << why;
  return cut.join(u'\n').toStdString();
}

// The application's font for one test, as qt6ct sets it for the desktop.
class DesktopFont {
public:
  explicit DesktopFont(int points) : previous_(QApplication::font()) {
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));
  }
  ~DesktopFont() { QApplication::setFont(previous_); }

private:
  QFont previous_;
};

// Lets a changed text take its place: a line more asks for a new layout of the window.
void Settle() {
  QTest::qWait(100);
}

void Show(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Settle();
}

}  // namespace

// The check itself catches what users saw: a status line held at 249x49 cuts the text at 14 pt.
TEST(WindowText, TheCheckFindsATextCutByAFixedSize) {
  const DesktopFont font(14);
  QWidget window;
  auto* label = new QLabel(QStringLiteral("Online since 13/12/2026 12:01:02") +
                               StatusTexts::Counter(123, 4567890), &window);
  label->setWordWrap(true);
  label->setFixedSize(249, 49);
  Show(window);
  EXPECT_NE(CutControls(window), "");
}

TEST(WindowText, EveryControlShowsItsWholeTextAt9_12And14Points) {
  for (const int points : {9, 12, 14}) {
    SCOPED_TRACE(points);
    const DesktopFont font(points);
    FormEnvironment environment;
    ErrorCollector errors;
    TMainForm form(environment.SettingsFile());
    // The longest texts the window shows in a run.
    form.LabelStatus->setText(QStringLiteral("Online since 13/12/2026 12:01:02") +
                              StatusTexts::Counter(123456, 4000000000u));
    form.LabelLastStore->setText(QStringLiteral("Storing failed since 12:01:05: Not connected"));
    form.LabelLastMail->setText(QStringLiteral(
        "Last mail failed 12:01:07: RCPT TO refused: 550 5.1.1 <ann@example.org>: Recipient "
        "address rejected: User unknown in virtual mailbox table"));
    Show(form);
    for (int page = 0; page < form.PageControl->count(); ++page) {
      form.PageControl->setCurrentIndex(page);
      Settle();
      EXPECT_EQ(CutControls(form), "") << "page " << page;
    }

    TSmtpForm smtp(environment.SettingsFile());
    smtp.LabelTestOutcome->setText(QStringLiteral(
        "Login refused: 535 5.7.8 Error: authentication failed: UGFzc3dvcmQ6 - check the login "
        "and the password"));
    Show(smtp);
    EXPECT_EQ(CutControls(smtp), "");
    if (points == 9) {
      // The sizes the windows were drawn at, at the font they were drawn for.
      EXPECT_EQ(form.LabelStatus->width(), 249);
      EXPECT_EQ(smtp.width(), 282);
    }
  }
}

TEST(WindowText, TheDialogKeepsItsDesignSizeAtTheUsualFont) {
  const DesktopFont font(9);
  FormEnvironment environment;
  ErrorCollector errors;
  TSmtpForm smtp(environment.SettingsFile());
  TMainForm form(environment.SettingsFile());
  Show(smtp);
  Show(form);
  EXPECT_EQ(smtp.size(), QSize(282, 262));
  EXPECT_EQ(form.LabelStatus->size(), QSize(249, 49));
}

// A long host name has no blank to break at: the status line breaks it where it must, grows
// downwards, and the window keeps its width.
TEST(WindowText, ALongHostNameWrapsWithoutWideningTheWindow) {
  for (const int points : {9, 14}) {
    SCOPED_TRACE(points);
    const DesktopFont font(points);
    FormEnvironment environment;
    ErrorCollector errors;
    TMainForm form(environment.SettingsFile());
    Show(form);
    const int width = form.width();
    const QString host = QStringLiteral("webcam-upload-server-in-the-basement-of-the-house.example.org");
    // Longer than a line: it cannot be broken between words alone.
    ASSERT_GT(form.LabelStatus->fontMetrics().horizontalAdvance(host), form.LabelStatus->width());
    form.LabelStatus->setText(StatusTexts::ConnectionFailed(host));
    Settle();
    EXPECT_EQ(form.width(), width);
    EXPECT_EQ(CutControls(form), "");
  }
}

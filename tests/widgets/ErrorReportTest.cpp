#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <stdexcept>

#include "ErrorCollector.h"
#include "ErrorReport.h"
#include "ErrorReportBoxes.h"

TEST(ErrorReport, AppendsAFullStopOnlyAfterCharactersSortingAfterIt) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("No capture driver selected"), QStringLiteral("No capture driver selected.")},
      {QStringLiteral("Connection to host has failed."), QStringLiteral("Connection to host has failed.")},
      {QStringLiteral("Really?"), QStringLiteral("Really?.")},
      {QStringLiteral("Stop!"), QStringLiteral("Stop!")},
      {QStringLiteral("(value)"), QStringLiteral("(value)")},
      {QStringLiteral("count 7"), QStringLiteral("count 7.")},
      {QStringLiteral("path/"), QStringLiteral("path/.")},
      {QString(), QString()},
  };
  for (const auto& [error, shown] : cases)
    EXPECT_EQ(ErrorReport::MessageText(error), shown);
}

TEST(ErrorReport, AnEscapingErrorEndsTheHandlerAndIsShownWithTheTitle) {
  ErrorCollector errors;
  bool after = false;
  const bool completed = ErrorReport::Guard([&] {
    throw std::runtime_error("Unable to write to /x/lorvex.ini");
    after = true;
  });
  EXPECT_FALSE(completed);
  EXPECT_FALSE(after);
  EXPECT_EQ(errors.messages, QStringList{QStringLiteral("Unable to write to /x/lorvex.ini.")});
  EXPECT_EQ(errors.captions, QStringList{QStringLiteral("Lorvex")});
}

TEST(ErrorReport, GuardedConnectionsShowTheErrorAndTheProgramGoesOn) {
  ErrorCollector errors;
  QObject sender;
  int runs = 0;
  QObject::connect(&sender, &QObject::objectNameChanged, &sender, ErrorReport::Guarded([&] {
                     ++runs;
                     throw std::runtime_error("first");
                   }));
  sender.setObjectName(QStringLiteral("a"));
  sender.setObjectName(QStringLiteral("b"));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(errors.messages, (QStringList{QStringLiteral("first."), QStringLiteral("first.")}));
}

namespace {

QList<QMessageBox*> OpenBoxes() {
  QList<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
      boxes << box;
  return boxes;
}

void Dismiss(QMessageBox* box) {
  QTest::keyClick(box, Qt::Key_Return);
}

}  // namespace

// An error raised at every tick: the ticks go on while its box is up, and the box is not stacked.
TEST(ErrorReportBoxes, AnErrorAtEveryTickShowsOneBoxAndTheTicksGoOn) {
  ErrorReportBoxes boxes;
  QTimer tick;
  tick.setInterval(50);
  int ticks = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    boxes.Present(QStringLiteral("Lorvex"), QStringLiteral("Unable to create directory \"/x/\"."));
  });
  tick.start();
  QTest::qWait(2000);
  tick.stop();
  EXPECT_GE(ticks, 10);  // a blocking box would have held the ticks at one
  ASSERT_EQ(OpenBoxes().size(), 1);
  QMessageBox* box = OpenBoxes().front();
  EXPECT_EQ(box->text(), QStringLiteral("Unable to create directory \"/x/\"."));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Lorvex"));
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // A different message gets a box of its own.
  boxes.Present(QStringLiteral("Lorvex"), QStringLiteral("Bitmap image is not valid."));
  EXPECT_EQ(OpenBoxes().size(), 2);
  for (QMessageBox* open : OpenBoxes())
    Dismiss(open);
  EXPECT_TRUE(QTest::qWaitFor([] { return OpenBoxes().isEmpty(); }, 5000));
}

// A disk full under surveillance: every picture names its own moment, and yet the failure gives
// one box, which says how often it happened; the log has every occurrence. Another kind of
// failure still gets its own box.
TEST(ErrorReportBoxes, TheSameFailureNamingAnotherMomentCountsOnTheOpenBox) {
  ErrorReportBoxes boxes;
  const QString failure =
      QStringLiteral("Cannot create file \"/home/ann/shots/13122026-16h14m%1s%2ms.jpg\". "
                     "No space left on device.");
  for (int second = 0; second < 27; ++second)
    boxes.Present(QStringLiteral("Lorvex"), failure.arg(second, 2, 10, QChar(u'0')).arg(second * 37 % 1000));
  ASSERT_EQ(OpenBoxes().size(), 1);
  QMessageBox* box = OpenBoxes().front();
  EXPECT_EQ(box->text(), failure.arg(26).arg(26 * 37 % 1000));  // the latest
  EXPECT_EQ(box->informativeText(),
            QStringLiteral("This happened 27 times since this message appeared."));

  const struct {
    const char* text;
    bool sameKind;
  } cases[] = {
      {"Cannot create file \"/home/ann/shots/14122026-09h01m02s003ms.jpg\". No space left on device.", true},
      {"Cannot create file \"/home/ann/shots/14122026-09h01m02s003ms.jpg\". Permission denied.", false},
      {"Unable to create directory \"/x/\".", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorReportBoxes::KindOf(QString::fromUtf8(c.text)) == ErrorReportBoxes::KindOf(box->text()),
              c.sameKind)
        << c.text;
  boxes.Present(QStringLiteral("Lorvex"), QString::fromUtf8(cases[1].text));
  EXPECT_EQ(OpenBoxes().size(), 2);
  for (QMessageBox* open : OpenBoxes())
    Dismiss(open);
  EXPECT_TRUE(QTest::qWaitFor([] { return OpenBoxes().isEmpty(); }, 5000));
}

// Once dismissed, the same message stays quiet for the hold-off, then may be shown again.
TEST(ErrorReportBoxes, TheSameMessageReturnsOnlyAfterTheHoldOff) {
  using namespace std::chrono_literals;
  ErrorReportBoxes boxes(nullptr, 1500ms);
  const QString text = QStringLiteral("Disk full.");
  boxes.Present(QStringLiteral("Lorvex"), text);
  ASSERT_EQ(OpenBoxes().size(), 1);
  Dismiss(OpenBoxes().front());
  ASSERT_TRUE(QTest::qWaitFor([] { return OpenBoxes().isEmpty(); }, 5000));
  const auto dismissed = std::chrono::steady_clock::now();

  boxes.Present(QStringLiteral("Lorvex"), text);
  if (std::chrono::steady_clock::now() - dismissed < 1500ms) {
    EXPECT_TRUE(OpenBoxes().isEmpty());
  }
  QTest::qWait(1700);
  boxes.Present(QStringLiteral("Lorvex"), text);
  ASSERT_EQ(OpenBoxes().size(), 1);
  Dismiss(OpenBoxes().front());
  EXPECT_TRUE(QTest::qWaitFor([] { return OpenBoxes().isEmpty(); }, 5000));
}

// Without a test's presenter the report shows the box and returns at once (a box that waited for
// the user would hold this test until its time limit).
TEST(ErrorReport, TheProgramsBoxDoesNotWaitForTheUser) {
  EXPECT_FALSE(
      ErrorReport::Guard([] { throw std::runtime_error("Unable to write to /y/lorvex.ini"); }));
  ASSERT_EQ(OpenBoxes().size(), 1);
  EXPECT_EQ(OpenBoxes().front()->text(), QStringLiteral("Unable to write to /y/lorvex.ini."));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  Dismiss(OpenBoxes().front());
  EXPECT_TRUE(QTest::qWaitFor([] { return OpenBoxes().isEmpty(); }, 5000));
}

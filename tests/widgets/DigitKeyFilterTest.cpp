#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "DigitKeyFilter.h"

TEST(DigitKeyFilter, LetsOnlyDigitsAndNonTypingKeysThrough) {
  struct Case {
    int key;
    QString typed;
    bool accepted;
  };
  const Case cases[] = {
      {Qt::Key_0, QStringLiteral("0"), true},
      {Qt::Key_9, QStringLiteral("9"), true},
      {Qt::Key_A, QStringLiteral("a"), false},
      {Qt::Key_Minus, QStringLiteral("-"), false},
      {Qt::Key_Plus, QStringLiteral("+"), false},
      {Qt::Key_Space, QStringLiteral(" "), false},
      {Qt::Key_Backspace, QStringLiteral("\b"), false},
      {Qt::Key_V, QStringLiteral("\x16"), false},  // Ctrl+V types a control character
      {Qt::Key_Delete, QStringLiteral("\x7f"), true},
      {Qt::Key_Left, QString(), true},
      {Qt::Key_Right, QString(), true},
      {Qt::Key_Tab, QStringLiteral("\t"), true},
      {Qt::Key_Backtab, QString(), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DigitKeyFilter::Accepts(c.key, c.typed), c.accepted) << c.typed.toStdString();
}

TEST(DigitKeyFilter, TypedKeysReachTheFieldOnlyWhenDigits) {
  QLineEdit edit(QStringLiteral("21"));
  edit.installEventFilter(new DigitKeyFilter(&edit));
  edit.setCursorPosition(2);
  QTest::keyClicks(&edit, QStringLiteral("a-1+"));
  EXPECT_EQ(edit.text(), QStringLiteral("211"));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QStringLiteral("211"));
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.text(), QStringLiteral("11"));
}

// Keyboard users leave a number field with Tab and Shift+Tab.
TEST(DigitKeyFilter, TabAndShiftTabLeaveTheField) {
  QWidget window;
  auto* before = new QLineEdit(&window);
  auto* number = new QLineEdit(&window);
  auto* after = new QLineEdit(&window);
  number->installEventFilter(new DigitKeyFilter(number));
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  number->setFocus();
  QTest::keyClick(number, Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
  number->setFocus();
  QTest::keyClick(number, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(before->hasFocus());
}

/*
 * Checks three things: which typed text the digit key filter passes, which strings the digits
 * validator accepts, and that the filter still lets Tab and Shift+Tab move the focus out of a line
 * edit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "DigitKeyFilter.h"
#include "DigitsValidator.h"

TEST(DigitKeyFilter, LetsDigitsEditingKeysAndShortcutsThrough) {
  // Any non-digit rejects the whole text, as "1a" shows. Control characters and empty text, which
  // is what arrow, Home and End keys carry, pass through.
  const std::pair<QString, bool> cases[] = {
      {QStringLiteral("0"), true},       {QStringLiteral("9"), true},
      {QStringLiteral("a"), false},      {QStringLiteral("-"), false},
      {QStringLiteral("+"), false},      {QStringLiteral(" "), false},
      {QStringLiteral("\u00e9"), false}, {QStringLiteral("12"), true},
      {QStringLiteral("1a"), false},     {QStringLiteral("\b"), true},  // Backspace
      {QStringLiteral("\x7f"), true},    // Delete
      {QStringLiteral("\x01"), true},    // Ctrl+A
      {QStringLiteral("\x03"), true},    // Ctrl+C
      {QStringLiteral("\x16"), true},    // Ctrl+V
      {QStringLiteral("\t"), true},      {QString(), true},  // arrows, Home, End
  };
  for (const auto& [typed, accepted] : cases)
    EXPECT_EQ(DigitKeyFilter::Accepts(typed), accepted) << typed.toStdString();
}

TEST(DigitsValidator, TakesDigitsAndTheThousandsSeparatorOnly) {
  // Built without a parent because it only validates strings here.
  const DigitsValidator validator(nullptr);
  const std::pair<QString, QValidator::State> cases[] = {
      {QStringLiteral("2525"), QValidator::Acceptable},
      {QString(), QValidator::Acceptable},
      {QStringLiteral("2") + QLocale().groupSeparator() + QStringLiteral("525"), QValidator::Acceptable},
      {QStringLiteral("25a"), QValidator::Invalid},
      {QStringLiteral("-25"), QValidator::Invalid},
      {QStringLiteral(" 25"), QValidator::Invalid},
  };
  // Bound by value because validate takes the text and the cursor position as non-const
  // references.
  for (auto [text, state] : cases) {
    int position = 0;
    EXPECT_EQ(validator.validate(text, position), state) << text.toStdString();
  }
}

// Keyboard users leave a number field with Tab and Shift+Tab.
TEST(DigitKeyFilter, TabAndShiftTabLeaveTheField) {
  // The three edits are created in order, so number has a focus-chain neighbour on each side.
  QWidget window;
  auto* before = new QLineEdit(&window);
  auto* number = new QLineEdit(&window);
  auto* after = new QLineEdit(&window);
  // The filter is parented to the edit it filters, so it is deleted with that edit.
  number->installEventFilter(new DigitKeyFilter(number));
  window.show();
  QApplication::setActiveWindow(&window);
  // Key clicks move focus only once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  number->setFocus();
  QTest::keyClick(number, Qt::Key_Tab);
  EXPECT_TRUE(after->hasFocus());
  number->setFocus();
  QTest::keyClick(number, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(before->hasFocus());
}

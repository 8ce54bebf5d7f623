/*
 * Tests UpDown, which keeps a number between a minimum and a maximum and mirrors it in a
 * QLineEdit. Set or stepped values are clamped and shown in the edit, and typed text moves the
 * position. Arrow keys step the value from either the edit or the focused arrows, and a flag turns
 * on the locale's thousands separator.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "UpDown.h"

TEST(UpDown, PositionStaysInRangeAndShowsInTheEdit) {
  QLineEdit edit;
  UpDown upDown(&edit, 0, 32767, false, nullptr);
  upDown.SetPosition(21);
  EXPECT_EQ(edit.text(), QStringLiteral("21"));

  // 70000 is clamped to the maximum 32767, and a further step up stays there.
  upDown.SetPosition(70000);
  EXPECT_EQ(upDown.Position(), 32767);
  EXPECT_EQ(edit.text(), QStringLiteral("32767"));
  upDown.Step(1);
  EXPECT_EQ(upDown.Position(), 32767);

  upDown.SetPosition(0);
  upDown.Step(-1);
  EXPECT_EQ(upDown.Position(), 0);
}

TEST(UpDown, TypedTextMovesThePositionWithinTheRange) {
  QLineEdit edit;
  UpDown upDown(&edit, 1, 32767, false, nullptr);
  upDown.SetPosition(4);

  // Typed values are clamped as well: 40000 becomes 32767 and 0 becomes the minimum 1.
  edit.setText(QStringLiteral("40000"));
  EXPECT_EQ(upDown.Position(), 32767);
  edit.setText(QStringLiteral("0"));
  EXPECT_EQ(upDown.Position(), 1);
  edit.setText(QStringLiteral("12"));
  EXPECT_EQ(upDown.Position(), 12);
  // Empty or non-numeric text leaves the last valid position, 12.
  edit.setText(QString());
  EXPECT_EQ(upDown.Position(), 12);
  edit.setText(QStringLiteral("7x"));
  EXPECT_EQ(upDown.Position(), 12);
}

TEST(UpDown, ArrowKeysInTheEditStepThePosition) {
  QLineEdit edit;
  UpDown upDown(&edit, 1, 9999, false, nullptr);
  // Two Up presses from 9998 reach 9999; the second is clamped.
  upDown.SetPosition(9998);
  QTest::keyClick(&edit, Qt::Key_Up);
  QTest::keyClick(&edit, Qt::Key_Up);
  EXPECT_EQ(upDown.Position(), 9999);
  QTest::keyClick(&edit, Qt::Key_Down);
  EXPECT_EQ(edit.text(), QStringLiteral("9998"));
}

// Reached with Tab, the arrows show their focus and the arrow keys step them.
TEST(UpDown, FocusedArrowsShowItAndStepWithTheKeys) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  // UpDown is created after the edit, so Tab from the edit reaches it.
  auto* upDown = new UpDown(edit, 1, 10, false, &window);
  upDown->SetPosition(5);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Tab);
  ASSERT_TRUE(upDown->hasFocus());
  // Taken while focused, for comparison once the focus has moved away.
  const QImage focused = upDown->grab().toImage();
  QTest::keyClick(upDown, Qt::Key_Up);
  EXPECT_EQ(upDown->Position(), 6);
  QTest::keyClick(upDown, Qt::Key_Down);
  QTest::keyClick(upDown, Qt::Key_Down);
  EXPECT_EQ(upDown->Position(), 4);
  edit->setFocus();
  EXPECT_NE(upDown->grab().toImage(), focused);  // the focus frame is drawn only while focused
}

TEST(UpDown, ThousandsSeparatorFollowsTheLocale) {
  // The default locale is saved and restored at the end so that later tests format numbers as
  // before.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  {
    QLineEdit edit;
    UpDown upDown(&edit, 1, 9999, true, nullptr);
    upDown.SetPosition(2525);
    EXPECT_EQ(edit.text(), QStringLiteral("2,525"));
    upDown.Step(1);
    EXPECT_EQ(edit.text(), QStringLiteral("2,526"));
    edit.setText(QStringLiteral("1,234"));
    EXPECT_EQ(upDown.Position(), 1234);
    // Values below 1000 show no separator.
    upDown.SetPosition(25);
    EXPECT_EQ(edit.text(), QStringLiteral("25"));
  }
  QLocale::setDefault(previous);
}

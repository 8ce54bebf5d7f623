#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "IgnoreAreasDialog.h"
#include "IgnoreAreasPicture.h"

namespace {

void Drag(QWidget* picture, QPoint from, QPoint to) {
  QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(picture, (from + to) / 2);
  QTest::mouseMove(picture, to);
  QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace

// The picture is shown at its own size; a drag adds an area in fractions of the picture (also
// dragged up and left, and clipped at the picture's edge), a click adds none, a right click
// removes the area under it and nothing elsewhere.
TEST(IgnoreAreasDialog, DragsAddAreasAndRightClicksRemoveThem) {
  QImage picture(640, 480, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  const QList<QRectF> stored{QRectF(0.5, 0.5, 0.25, 0.25)};
  IgnoreAreasDialog dialog(picture, stored);
  dialog.show();
  auto* area = dialog.findChild<IgnoreAreasPicture*>();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->size(), QSize(640, 480));
  EXPECT_EQ(dialog.Areas(), stored);

  Drag(area, QPoint(64, 48), QPoint(192, 144));
  Drag(area, QPoint(320, 96), QPoint(160, 48));  // up and to the left
  Drag(area, QPoint(10, 10), QPoint(12, 12));    // a click, not an area
  Drag(area, QPoint(576, 384), QPoint(700, 530)); // beyond the picture's corner
  ASSERT_EQ(dialog.Areas().size(), 4);
  EXPECT_EQ(dialog.Areas()[1], QRectF(0.1, 0.1, 0.2, 0.2));
  EXPECT_EQ(dialog.Areas()[2], QRectF(0.25, 0.1, 0.25, 0.1));
  EXPECT_EQ(dialog.Areas()[3], QRectF(0.9, 0.8, 0.1, 0.2));
  QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, QPoint(620, 460));

  QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, QPoint(600, 20));  // no area there
  EXPECT_EQ(dialog.Areas().size(), 3);
  QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, QPoint(400, 300));
  EXPECT_EQ(dialog.Areas(), (QList<QRectF>{QRectF(0.1, 0.1, 0.2, 0.2), QRectF(0.25, 0.1, 0.25, 0.1)}));
}

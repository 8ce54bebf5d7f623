/*
 * Shows the picture at its own pixel size and edits a list of areas kept as fractions of the
 * picture. Press, move and release events drive a left-button drag. InPixels converts stored areas
 * for drawing and for hit tests, and Clamped keeps every point inside the picture.
 */
#include "IgnoreAreasPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Smaller than this in picture pixels is a click, not an area.
constexpr double SmallestSide = 4;

}  // namespace

IgnoreAreasPicture::IgnoreAreasPicture(const QImage& picture, const QList<QRectF>& areas,
                                       QWidget* parent)
    : QWidget(parent), picture_(picture), areas_(areas) {
  setObjectName(QStringLiteral("IgnoreAreasPicture"));
  setFixedSize(picture_.size());
  setCursor(Qt::CrossCursor);
}

QRectF IgnoreAreasPicture::InPixels(const QRectF& area) const {
  // On a 640 by 480 picture, the area (0.5, 0.5, 0.25, 0.25) becomes (320, 240, 160, 120) in
  // pixels.
  return QRectF(area.x() * picture_.width(), area.y() * picture_.height(),
                area.width() * picture_.width(), area.height() * picture_.height());
}

QPointF IgnoreAreasPicture::Clamped(QPointF point) const {
  return QPointF(std::clamp(point.x(), 0.0, static_cast<double>(picture_.width())),
                 std::clamp(point.y(), 0.0, static_cast<double>(picture_.height())));
}

void IgnoreAreasPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
  painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
  painter.setBrush(QColor(255, 255, 255, 70));
  for (const QRectF& area : areas_)
    painter.drawRect(InPixels(area));
  // The rectangle being dragged is normalized, so a drag up or to the left still draws correctly.
  if (dragging_)
    painter.drawRect(QRectF(dragStart_, dragNow_).normalized());
}

void IgnoreAreasPicture::mousePressEvent(QMouseEvent* event) {
  const QPointF at = Clamped(event->position());
  if (event->button() == Qt::RightButton) {
    // The search runs from the end, so where areas overlap, the last one drawn is removed first,
    // and each click removes only one area.
    for (qsizetype i = areas_.size() - 1; i >= 0; --i)
      if (InPixels(areas_[i]).contains(at)) {
        areas_.removeAt(i);
        update();
        return;
      }
  } else if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    // The start and current points begin equal, so a press without a move paints an empty
    // rectangle.
    dragStart_ = dragNow_ = at;
  }
}

void IgnoreAreasPicture::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_)
    return;
  dragNow_ = Clamped(event->position());
  update();
}

void IgnoreAreasPicture::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing any other button during a drag leaves the drag going.
  if (!dragging_ || event->button() != Qt::LeftButton)
    return;
  dragging_ = false;
  const QRectF drawn = QRectF(dragStart_, Clamped(event->position())).normalized();
  // A drag under 4 pixels on either side adds nothing. A kept area is stored in fractions: 64 by
  // 48 pixels on a 640 by 480 picture becomes 0.1 by 0.1.
  if (drawn.width() >= SmallestSide && drawn.height() >= SmallestSide)
    areas_.append(QRectF(drawn.x() / picture_.width(), drawn.y() / picture_.height(),
                         drawn.width() / picture_.width(), drawn.height() / picture_.height()));
  // The repaint is needed even when nothing was added, to clear the dragged rectangle.
  update();
}

#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

// The camera's picture at its own size with the areas motion does not count in: a drag with the
// left button adds one, a right click removes the one under the pointer (the last drawn first).
class IgnoreAreasPicture : public QWidget {
  Q_OBJECT
public:
  // areas: in fractions of the picture from its top left.
  IgnoreAreasPicture(const QImage& picture, const QList<QRectF>& areas, QWidget* parent = nullptr);

  QList<QRectF> Areas() const { return areas_; }
  QSize sizeHint() const override { return picture_.size(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QRectF InPixels(const QRectF& area) const;
  QPointF Clamped(QPointF point) const;

  QImage picture_;
  QList<QRectF> areas_;
  bool dragging_ = false;
  QPointF dragStart_;
  QPointF dragNow_;
};

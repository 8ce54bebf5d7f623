/*
 * A widget that lets FrameExchange paint the current frame, then draws the marked areas over the
 * rectangle the frame landed in. RequestRepaint is the cross-thread entry point; it folds a burst
 * of requests into one queued update on the widget's thread.
 */
#include "PreviewSurface.h"

#include <QPainter>

#include "FrameExchange.h"

PreviewSurface::PreviewSurface(FrameExchange& frames, QWidget* area)
    : QWidget(area), frames_(frames) {
  setObjectName(QStringLiteral("PreviewSurface"));
  // Qt does not erase the background before paintEvent, leaving every pixel to what is painted
  // there.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewSurface::RequestRepaint() {
  // exchange returns the old flag, so only the caller that turns it from false to true queues the
  // call.
  if (repaintPending_.exchange(true))
    return;
  QMetaObject::invokeMethod(this, [this] {
    // Cleared before update(), so a request that arrives while this runs queues a new repaint
    // instead of being lost.
    repaintPending_ = false;
    update();
  }, Qt::QueuedConnection);
}

void PreviewSurface::SetMarkedAreas(const QList<QRectF>& areas) {
  markedAreas_ = areas;
  update();
}

void PreviewSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect picture = frames_.PaintPreview(painter, rect());
  if (picture.isEmpty() || markedAreas_.isEmpty())
    return;
  painter.setPen(QColor(255, 255, 255, 140));
  painter.setBrush(QColor(255, 255, 255, 50));
  // Fractions scale to the picture: area (0.5, 0, 0.5, 0.5) on an 800x600 picture at (0,0) draws a
  // 400x300 rectangle at (400,0).
  for (const QRectF& area : markedAreas_)
    painter.drawRect(QRectF(picture.x() + area.x() * picture.width(),
                            picture.y() + area.y() * picture.height(), area.width() * picture.width(),
                            area.height() * picture.height()));
}

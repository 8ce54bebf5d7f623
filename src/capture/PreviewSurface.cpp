#include "PreviewSurface.h"

#include <QPainter>

#include "FrameExchange.h"

PreviewSurface::PreviewSurface(FrameExchange& frames, QWidget* area)
    : QWidget(area), frames_(frames) {
  setObjectName(QStringLiteral("PreviewSurface"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewSurface::RequestRepaint() {
  if (repaintPending_.exchange(true))
    return;
  QMetaObject::invokeMethod(this, [this] {
    repaintPending_ = false;
    update();
  }, Qt::QueuedConnection);
}

void PreviewSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  frames_.PaintPreview(painter, rect());
}

#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>
#include <atomic>

class FrameExchange;

// The child of the preview area that shows the live camera picture.
class PreviewSurface : public QWidget {
  Q_OBJECT
public:
  PreviewSurface(FrameExchange& frames, QWidget* area);

  // Any thread: asks for one repaint; requests that arrive before it runs are merged.
  void RequestRepaint();
  // Areas shown faintly over the picture, in fractions of it; none by default.
  void SetMarkedAreas(const QList<QRectF>& areas);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  FrameExchange& frames_;
  QList<QRectF> markedAreas_;
  std::atomic<bool> repaintPending_{false};
};

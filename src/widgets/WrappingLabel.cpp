#include "WrappingLabel.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <cmath>

namespace {

// Lays the text out from the top in lines of the given width; returns the height used.
qreal LayOut(QTextLayout& layout, qreal width) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return height;
}

}  // namespace

WrappingLabel::WrappingLabel(QSize designSize, QWidget* parent)
    : QLabel(parent), designSize_(designSize) {
  // A design width is kept at every font: larger text takes more lines, not more width.
  setSizePolicy(designSize.width() > 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                QSizePolicy::Minimum);
}

int WrappingLabel::FrameWidth() const {
  const QMargins margins = contentsMargins();
  return margins.left() + margins.right() + 2 * margin();
}

int WrappingLabel::TextHeight(int width) const {
  QTextLayout layout(text().isEmpty() ? QStringLiteral(" ") : text(), font());
  return static_cast<int>(std::ceil(LayOut(layout, std::max(1, width - FrameWidth()))));
}

int WrappingLabel::heightForWidth(int width) const {
  const QMargins margins = contentsMargins();
  return std::max(designSize_.height(),
                  TextHeight(width) + margins.top() + margins.bottom() + 2 * margin());
}

QSize WrappingLabel::sizeHint() const {
  return minimumSizeHint();
}

QSize WrappingLabel::minimumSizeHint() const {
  // The height its text needs at the width it has now: a window grows with the lines.
  const int width = std::max(designSize_.width(), this->width());
  return QSize(designSize_.width(), heightForWidth(width));
}

void WrappingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (heightForWidth(event->size().width()) != heightForWidth(event->oldSize().width()))
    updateGeometry();
}

void WrappingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
  QTextLayout layout(text(), font());
  const qreal height = LayOut(layout, area.width());
  qreal top = area.top();
  if (alignment() & Qt::AlignVCenter)
    top += std::max<qreal>(0, (area.height() - height) / 2);
  painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled,
                                 foregroundRole()));
  layout.draw(&painter, QPointF(area.left(), top));
}

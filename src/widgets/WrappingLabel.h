#pragma once

#include <QLabel>
#include <QSize>

// A label of plain text that shows all of its text at any font: lines break between words, and a
// word longer than the line (a long host name) breaks where it must. It grows downwards with its
// text and never asks for more width than its design width, so no text widens its window.
class WrappingLabel : public QLabel {
  Q_OBJECT
public:
  // The design width is its width at every font (0: the width its layout gives it); the design
  // height is the least height it takes (0: one line).
  WrappingLabel(QSize designSize, QWidget* parent);

  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // The height of the text laid out in lines of the given width.
  int TextHeight(int width) const;
  int FrameWidth() const;

  QSize designSize_;
};

/*
 * Pairs two auto-repeating arrow buttons with an existing line edit. Buttons, arrow keys and
 * SetPosition clamp the position to the range and rewrite the edit's text. Text typed into the
 * field flows back through AssociateEdited, which parses and clamps it without rewriting the
 * field. A filter on the edit turns its Up and Down keys into steps and puts back the formatted
 * position when the field loses focus.
 */
#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

UpDown::UpDown(QLineEdit* associate, int minimum, int maximum, bool thousands, QWidget* parent)
    : QWidget(parent),
      associate_(associate),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)),
      minimum_(minimum),
      maximum_(maximum),
      thousands_(thousands),
      position_(minimum) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* button : {up_, down_}) {
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    // With NoFocus, clicking an arrow leaves the focus where it was.
    button->setFixedSize(16, 11);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);  // room for the focus frame
  layout->setSpacing(0);
  layout->addWidget(up_);
  layout->addWidget(down_);
  // Only Tab gives this control focus, so a click never takes it.
  setFocusPolicy(Qt::TabFocus);

  connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
  // Connected before any handler of the form, so a change handler of the edit already sees the
  // position that its new text gives.
  connect(associate_, &QLineEdit::textChanged, this, &UpDown::AssociateEdited);
  associate_->installEventFilter(this);
}

void UpDown::SetPosition(int position) {
  // For example, with a range of 1 to 65535, 70000 becomes 65535; setText may then call
  // AssociateEdited again with that text.
  position_ = std::clamp(position, minimum_, maximum_);
  associate_->setText(Format(position_));
}

void UpDown::Step(int delta) {
  SetPosition(position_ + delta);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the field shows the number that will be used: a typed one beyond the range shows
  // its bound.
  if (watched == associate_ && event->type() == QEvent::FocusOut &&
      associate_->text() != Format(position_))
    associate_->setText(Format(position_));
  if (watched == associate_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDown::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
    Step(event->key() == Qt::Key_Up ? 1 : -1);
  else
    QWidget::keyPressEvent(event);
}

void UpDown::paintEvent(QPaintEvent*) {
  // Only the focus frame is drawn here; the buttons paint themselves.
  if (!hasFocus())
    return;
  QStylePainter painter(this);
  QStyleOptionFocusRect focus;
  focus.initFrom(this);
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

void UpDown::AssociateEdited(const QString& text) {
  bool ok = false;
  // Parsed as 64-bit, so a long typed number still clamps to a bound: 99999 in the range 1 to
  // 65535 gives 65535.
  const qlonglong value = thousands_ ? QLocale().toLongLong(text.trimmed(), &ok)
                                     : text.trimmed().toLongLong(&ok);
  // Text that does not parse, such as an empty field, keeps the last position.
  if (ok)
    position_ = static_cast<int>(std::clamp<qlonglong>(value, minimum_, maximum_));
}

QString UpDown::Format(int value) const {
  return thousands_ ? QLocale().toString(value) : QString::number(value);
}

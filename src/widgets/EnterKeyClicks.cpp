/*
 * Turns Return and keypad Enter on a watched button into an animated click.
 */
#include "EnterKeyClicks.h"

#include <QAbstractButton>
#include <QKeyEvent>

bool EnterKeyClicks::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      button->animateClick();
      // The key is consumed, so it is not delivered to the button or passed on to its parents.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

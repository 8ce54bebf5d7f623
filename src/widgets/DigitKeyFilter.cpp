#include "DigitKeyFilter.h"

#include <QKeyEvent>

bool DigitKeyFilter::Accepts(int key, const QString& typed) {
  if (key == Qt::Key_Backspace)
    return false;
  // Tab and Shift+Tab move the focus; they type nothing into the field.
  if (key == Qt::Key_Delete || key == Qt::Key_Tab || key == Qt::Key_Backtab || typed.isEmpty())
    return true;
  return typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9';
}

bool DigitKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!Accepts(key->key(), key->text()))
      return true;
  }
  return QObject::eventFilter(watched, event);
}

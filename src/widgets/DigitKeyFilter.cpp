#include "DigitKeyFilter.h"

#include <QKeyEvent>

bool DigitKeyFilter::Accepts(const QString& typed) {
  for (const QChar c : typed) {
    const bool control = c < u' ' || c == u'\x7f';  // an editing key or a shortcut
    if (!control && (c < u'0' || c > u'9'))
      return false;
  }
  return true;
}

bool DigitKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // A shortcut types nothing, whatever text the key carries.
    const bool shortcut =
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && !Accepts(key->text()))
      return true;
  }
  return QObject::eventFilter(watched, event);
}

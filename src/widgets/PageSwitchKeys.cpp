/*
 * Redirects Ctrl+Tab and Ctrl+Shift+Tab from the watched controls to the tab widget.
 */
#include "PageSwitchKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTabWidget>

// Parented to the tab widget, so the filter is deleted together with it.
PageSwitchKeys::PageSwitchKeys(QTabWidget* pages) : QObject(pages), pages_(pages) {}

bool PageSwitchKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && key->modifiers().testFlag(Qt::ControlModifier)) {
      // The same key event is delivered to the tab widget, which turns the page.
      QCoreApplication::sendEvent(pages_, key);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

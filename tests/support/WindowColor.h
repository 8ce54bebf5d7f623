#pragma once

#include <QApplication>
#include <QPalette>
#include <QWidget>

// Whether an edit field shows the window colour (the editable look) as its background, as
// SetFieldColor gives it, rather than the button face.
inline bool HasWindowColor(const QWidget* field) {
  return field->palette().color(QPalette::Base) ==
         QApplication::palette(field).color(QPalette::Base);
}

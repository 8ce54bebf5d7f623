/*
 * Switches an edit field's background between the default window colour and the default button
 * colour.
 */
#include "FieldColor.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

void SetFieldColor(QWidget* field, bool windowColor) {
  QPalette palette = field->palette();
  // Taken from the application, so any override set earlier on the field itself is ignored.
  const QPalette standard = QApplication::palette(field);
  palette.setColor(QPalette::Base,
                   windowColor ? standard.color(QPalette::Base) : standard.color(QPalette::Button));
  field->setPalette(palette);
}

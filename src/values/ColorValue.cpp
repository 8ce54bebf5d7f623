/*
 * Converts between colour values and QColor, resolving system colours through the application's
 * palette by their index.
 */
#include "ColorValue.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Any index not listed falls back to the window background role.
QPalette::ColorRole RoleOfSystemColor(int index) {
  switch (index) {
    case 5: return QPalette::Base;              // window
    case 7: return QPalette::WindowText;        // menu text
    case 8: return QPalette::Text;              // window text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;           // button face
    case 16: return QPalette::Dark;             // button shadow
    case 17: return QPalette::PlaceholderText;  // grey text
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;            // button highlight
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
  }
}

}  // namespace

// Alpha is dropped, and the result never carries the system-colour mark.
ColorValue ColorValueOf(const QColor& color) {
  return MakeColorValue(color.red(), color.green(), color.blue());
}

// A top byte of 0xFF picks a palette colour by the low byte; otherwise the bytes give red, green
// and blue, so 0x00336699 is red 0x99, green 0x66 and blue 0x33.
QColor ToQColor(ColorValue value) {
  if ((value >> 24) == 0xFF)
    return QGuiApplication::palette().color(RoleOfSystemColor(static_cast<int>(value & 0xFF)));
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                static_cast<int>(value >> 16 & 0xFF));
}

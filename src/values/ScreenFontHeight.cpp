/*
 * Turns font sizes into screen pixels using the primary screen's logical vertical resolution.
 */
#include "ScreenFontHeight.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

double ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : 96.0;
}

double ScreenPixelHeight(const QFont& font) {
  if (font.pixelSize() > 0)
    return font.pixelSize();
  // For example, 12 pt at 96 dpi gives 16 pixels.
  return std::nearbyint(font.pointSizeF() * ScreenDpi() / 72.0);
}

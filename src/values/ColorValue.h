#pragma once

#include <QColor>
#include <QFont>
#include <cstdint>

// A colour as the settings file and the caption band keep it: red in bits 0-7, green in 8-15,
// blue in 16-23. A top byte of 0xFF marks a system colour whose low byte is the colour index.
using ColorValue = std::uint32_t;

constexpr ColorValue MakeColorValue(int red, int green, int blue) {
  return static_cast<ColorValue>(red) | static_cast<ColorValue>(green) << 8 |
         static_cast<ColorValue>(blue) << 16;
}

constexpr ColorValue ColorBlack = 0x00000000;
constexpr ColorValue ColorWhite = 0x00FFFFFF;

ColorValue ColorValueOf(const QColor& color);
// Resolves system colours through the application's palette.
QColor ToQColor(ColorValue value);

// A font together with its colour, as the caption uses it.
struct TextFont {
  QFont font;
  ColorValue color = ColorBlack;
};

/*
 * Maps colour values to names and back through one table. A value the table lacks prints as "$"
 * and eight hex digits. A text the table lacks is parsed as a profile integer, and the conversion
 * throws when that fails.
 */
#include "ColorNames.h"

#include <stdexcept>

#include "ProfileInteger.h"

namespace {

struct ColorName {
  const char* name;
  ColorValue value;
};

// Sets the top byte over the index: index 5 gives 0xFF000005, which marks the table's system
// colours apart from plain colours.
constexpr ColorValue SystemColor(ColorValue index) {
  return 0xFF000000u | index;
}

// Every value in the table is distinct, so ColorToString finds at most one name for a value, and
// the name read back gives the same value.
const ColorName ColorNameTable[] = {
    {"clBlack", 0x00000000},   {"clMaroon", 0x00000080},    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},   {"clNavy", 0x00800000},      {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},    {"clGray", 0x00808080},      {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},     {"clLime", 0x0000FF00},      {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},    {"clFuchsia", 0x00FF00FF},   {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},   {"clMoneyGreen", 0x00C0DCC0}, {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},   {"clMedGray", 0x00A4A0A0},
    {"clScrollBar", SystemColor(0)},
    {"clBackground", SystemColor(1)},
    {"clActiveCaption", SystemColor(2)},
    {"clInactiveCaption", SystemColor(3)},
    {"clMenu", SystemColor(4)},
    {"clWindow", SystemColor(5)},
    {"clWindowFrame", SystemColor(6)},
    {"clMenuText", SystemColor(7)},
    {"clWindowText", SystemColor(8)},
    {"clCaptionText", SystemColor(9)},
    {"clActiveBorder", SystemColor(10)},
    {"clInactiveBorder", SystemColor(11)},
    {"clAppWorkSpace", SystemColor(12)},
    {"clHighlight", SystemColor(13)},
    {"clHighlightText", SystemColor(14)},
    {"clBtnFace", SystemColor(15)},
    {"clBtnShadow", SystemColor(16)},
    {"clGrayText", SystemColor(17)},
    {"clBtnText", SystemColor(18)},
    {"clInactiveCaptionText", SystemColor(19)},
    {"clBtnHighlight", SystemColor(20)},
    {"cl3DDkShadow", SystemColor(21)},
    {"cl3DLight", SystemColor(22)},
    {"clInfoText", SystemColor(23)},
    {"clInfoBk", SystemColor(24)},
    {"clHotLight", SystemColor(26)},
    {"clGradientActiveCaption", SystemColor(27)},
    {"clGradientInactiveCaption", SystemColor(28)},
    {"clMenuHighlight", SystemColor(29)},
    {"clMenuBar", SystemColor(30)},
    {"clDefault", 0x20000000},
    {"clNone", 0x1FFFFFFF},
};

}  // namespace

QByteArray ColorToString(ColorValue color) {
  for (const ColorName& entry : ColorNameTable) {
    if (entry.value == color)
      return entry.name;
  }
  // Hex in upper case, padded to eight digits: 0x1234 gives "$00001234".
  return '$' + QByteArray::number(color, 16).toUpper().rightJustified(8, '0');
}

ColorValue StringToColor(const QByteArray& text) {
  for (const ColorName& entry : ColorNameTable) {
    // Names are tried before numbers, without regard to case, so "CLRED" gives the same value as
    // "clRed".
    if (text.compare(entry.name, Qt::CaseInsensitive) == 0)
      return entry.value;
  }
  // Any other text goes to ParseProfileInteger; its 32-bit signed result is cast to ColorValue.
  const std::optional<std::int32_t> value = ParseProfileInteger(text);
  if (!value)
    throw std::runtime_error("'" + text.toStdString() + "' is not a valid integer value");
  return static_cast<ColorValue>(*value);
}

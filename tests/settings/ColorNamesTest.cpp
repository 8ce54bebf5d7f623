/*
 * Checks both directions of the colour text conversion. ColorToString gives a name where one
 * matches and otherwise a dollar sign with eight hex digits. StringToColor reads names in any
 * case, dollar hex and decimal, and throws on text that is none of these.
 */
#include <gtest/gtest.h>

#include "ColorNames.h"

TEST(ColorNames, WritesNamesWhereTheyExistElseEightHexDigits) {
  EXPECT_EQ(ColorToString(0x00000000), "clBlack");
  EXPECT_EQ(ColorToString(0x00FFFFFF), "clWhite");
  EXPECT_EQ(ColorToString(0xFF00000F), "clBtnFace");
  EXPECT_EQ(ColorToString(0x1FFFFFFF), "clNone");
  // The components come out in reverse order, with red 0x40 in the lowest byte: $00C08040.
  EXPECT_EQ(ColorToString(MakeColorValue(0x40, 0x80, 0xC0)), "$00C08040");
  EXPECT_EQ(ColorToString(0xFF000019), "$FF000019");  // no system colour 25
}

TEST(ColorNames, ReadsNamesWithoutCaseAndNumbers) {
  EXPECT_EQ(StringToColor("clred"), 0x000000FFu);
  EXPECT_EQ(StringToColor("$0000FF"), 0x000000FFu);
  EXPECT_EQ(StringToColor("CLMENUBAR"), 0xFF00001Eu);
  EXPECT_EQ(StringToColor("$FF00000F"), 0xFF00000Fu);
  EXPECT_EQ(StringToColor("255"), 0x000000FFu);
}

TEST(ColorNames, EveryNameSurvivesTheTrip) {
  for (ColorValue color : {0x00000080u, 0x00F0CAA6u, 0xFF000000u, 0xFF000015u, 0x20000000u})
    EXPECT_EQ(StringToColor(ColorToString(color)), color);
}

TEST(ColorNames, TextThatIsNoColourIsAnError) {
  // The empty text fails too, and the message quotes it as ''.
  for (const QByteArray& text : {QByteArray("clPink"), QByteArray()}) {
    try {
      StringToColor(text);
      FAIL() << "no error for " << text.toStdString();
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), "'" + text.toStdString() + "' is not a valid integer value");
    }
  }
}

/*
 * Checks ParseProfileInteger against a table of cases: decimal input with leading blanks and a
 * sign; hexadecimal with "$", "x" or "0x" that wraps to a signed 32-bit value; and rejection of
 * overflow, empty input, stray characters and a bare prefix or sign.
 */
#include <gtest/gtest.h>

#include "ProfileInteger.h"

TEST(ProfileInteger, ReadsDecimalAndHexadecimalWithinThirtyTwoBits) {
  struct Case {
    QByteArray text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"   42", 42},
      {"-42", -42},
      {"+42", 42},
      {"$10", 16},
      {"x10", 16},
      {"X1f", 31},
      {"0x10", 16},
      {"0XfF", 255},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$00C08040", 0x00C08040},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"ten", std::nullopt},
      {"12a", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"-", std::nullopt},
      {"4 2", std::nullopt},
  };
  // Streams the text on failure so that the failing case is named.
  for (const Case& c : cases)
    EXPECT_EQ(ParseProfileInteger(c.text), c.value) << c.text.toStdString();
}

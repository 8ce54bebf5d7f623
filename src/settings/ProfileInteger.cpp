/*
 * Parses the settings file's integers digit by digit, giving up as soon as the value passes the
 * 32-bit range allowed for its base and sign.
 */
#include "ProfileInteger.h"

#include "HexDigit.h"

namespace {

int DigitValue(char c, int base) {
  const int value = HexDigitValue(c, HexLetters::EitherCase);
  // A letter beyond the base, such as "a" in a decimal number, gives -1, and the whole text is
  // rejected. Trailing spaces are rejected the same way.
  return value < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> ParseProfileInteger(const QByteArray& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A text that is empty, or holds only spaces, a sign or a prefix, has no digits and is rejected.
  if (i == n)
    return std::nullopt;

  // Decimal allows up to 2147483647, or 2147483648 after "-". Hexadecimal allows all 32 bits, so
  // $FFFFFFFF wraps to -1 below.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t value = 0;
  for (; i < n; ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0)
      return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > limit)
      return std::nullopt;
  }
  const auto bits = static_cast<std::uint32_t>(value);
  // The negation is done in unsigned arithmetic: "-2147483648" gives the lowest int32 without
  // overflow, and "-$FFFFFFFF" gives 1.
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

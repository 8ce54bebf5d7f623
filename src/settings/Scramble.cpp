/*
 * Implements the password scramble as separate steps. ScrambleText applies the length-keyed XOR,
 * then upper-case hex encoding, then the position-keyed XOR, and UnscrambleText undoes them in
 * reverse order. Each XOR leaves the length unchanged, so applying it twice restores the text, and
 * the same function serves both directions.
 */
#include "Scramble.h"

#include "HexDigit.h"

namespace {

constexpr unsigned PositionAddend = 0x5A;
constexpr unsigned LengthAddend = 0xA7;

// Beyond the digits, a code below 64 counts as its code minus 48, modulo 256, as the unscrambling
// has always read it.
unsigned DigitValue(char c) {
  const int value = HexDigitValue(c, HexLetters::UpperCase);
  if (value >= 0)
    return static_cast<unsigned>(value);
  const auto code = static_cast<unsigned char>(c);
  // Other characters below 64 still get a value; for example ":" gives 58 - 48 = 10, the same as
  // "A".
  if (code < 64)
    return (code - 48u) & 0xFFu;
  return 0;  // never written by the encoder
}

}  // namespace

QByteArray XorWithLengthKey(const QByteArray& text) {
  QByteArray result = text;
  const auto length = static_cast<unsigned>(text.size());
  for (qsizetype i = 0; i < result.size(); ++i) {
    // The byte at position p of an n-byte text is XORed with n + p + 0xA7, modulo 256. For a
    // 3-byte text, the first key is 3 + 1 + 167 = 171.
    const unsigned key = (length + static_cast<unsigned>(i + 1) + LengthAddend) & 0xFFu;
    result[i] = static_cast<char>(static_cast<unsigned char>(result[i]) ^ key);
  }
  return result;
}

QByteArray HexEncodeBytes(const QByteArray& text) {
  return text.toHex().toUpper();
}

QByteArray XorWithPositionKey(const QByteArray& text) {
  QByteArray result = text;
  for (qsizetype i = 0; i < result.size(); ++i) {
    // Here the positions count hex characters, not password bytes: the first key is 1 + 0x5A =
    // 0x5B. The resulting characters may be any byte.
    const unsigned key = (static_cast<unsigned>(i + 1) + PositionAddend) & 0xFFu;
    result[i] = static_cast<char>(static_cast<unsigned char>(result[i]) ^ key);
  }
  return result;
}

unsigned char HexPairValue(char high, char low) {
  return static_cast<unsigned char>((16 * DigitValue(high) + DigitValue(low)) & 0xFFu);
}

QByteArray HexDecodePairs(const QByteArray& text) {
  // Only whole pairs are decoded, so an odd final character is dropped.
  QByteArray result(text.size() / 2, '\0');
  for (qsizetype i = 0; i < result.size(); ++i)
    result[i] = static_cast<char>(HexPairValue(text[2 * i], text[2 * i + 1]));
  return result;
}

QByteArray ScrambleText(const QByteArray& text) {
  return XorWithPositionKey(HexEncodeBytes(XorWithLengthKey(text)));
}

QByteArray UnscrambleText(const QByteArray& stored) {
  return XorWithLengthKey(HexDecodePairs(XorWithPositionKey(stored)));
}

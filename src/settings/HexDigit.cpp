/*
 * Gives the value of one hexadecimal digit, taking lower-case letters only when the caller allows
 * them.
 */
#include "HexDigit.h"

int HexDigitValue(char c, HexLetters letters) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (letters == HexLetters::EitherCase && c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

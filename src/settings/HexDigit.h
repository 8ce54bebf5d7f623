#pragma once

// Which letters count as hexadecimal digits besides "0" to "9": the program writes "A" to "F";
// integers in the settings file may also use "a" to "f".
enum class HexLetters { UpperCase, EitherCase };

// The value of a hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c, HexLetters letters);

#pragma once

#include <QByteArray>

// The stored form of a password: an XOR keyed by the length and the position, every byte as two
// hexadecimal digits, then an XOR keyed by the position alone. Not encryption; it only keeps the
// password from being read at a glance.
QByteArray ScrambleText(const QByteArray& text);
QByteArray UnscrambleText(const QByteArray& stored);

// The steps, positions counted from 1 and all key arithmetic modulo 256.
QByteArray XorWithLengthKey(const QByteArray& text);
QByteArray HexEncodeBytes(const QByteArray& text);
QByteArray XorWithPositionKey(const QByteArray& text);
QByteArray HexDecodePairs(const QByteArray& text);
unsigned char HexPairValue(char high, char low);

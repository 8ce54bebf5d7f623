#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

// Reads an integer as the settings file stores it: optional leading spaces, an optional sign,
// then decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X". Nothing for any
// other text or a value beyond 32 bits (hexadecimal takes all 32 bits, so $FFFFFFFF is -1).
std::optional<std::int32_t> ParseProfileInteger(const QByteArray& text);

#pragma once

#include <QByteArray>

#include "ColorValue.h"

// The colour's name from the table of 52 names when its value equals an entry, else "$" and
// eight upper-case hexadecimal digits.
QByteArray ColorToString(ColorValue color);

// A name of the table (compared without case) or an integer. Anything else, the empty text
// included, raises "'<text>' is not a valid integer value".
ColorValue StringToColor(const QByteArray& text);

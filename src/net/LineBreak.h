#pragma once

#include <string>

// Refuses a text holding CR or LF, which would end a protocol command early and start another:
// raises "The <what> must not contain a line break".
void RequireOneLine(const std::string& text, const std::string& what);

/*
 * Guards user-supplied fields before they are placed into protocol command lines.
 */
#include "LineBreak.h"

#include "NetError.h"

void RequireOneLine(const std::string& text, const std::string& what) {
  if (text.find_first_of("\r\n") != std::string::npos)
    throw NetError("The " + what + " must not contain a line break");
}

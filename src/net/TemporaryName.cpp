/*
 * Puts a dot before the file part and adds ".part": "dir/x.jpg" becomes "dir/.x.jpg.part".
 */
#include "TemporaryName.h"

std::string TemporaryName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return name.substr(0, start) + "." + name.substr(start) + ".part";
}

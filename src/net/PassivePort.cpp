/*
 * Pulls the data port out of a passive-mode reply. Each parser finds where the numbers begin,
 * reads them with sscanf, and passes the port to Checked, which refuses anything outside 1 to
 * 65535.
 */
#include "PassivePort.h"

#include <cstdio>

#include "NetError.h"

namespace PassivePort {
namespace {

int Checked(int port, const std::string& reply) {
  if (port <= 0 || port > 65535)
    throw NetError("No data port in the reply: " + reply);
  return port;
}

}  // namespace

int FromEpsv(const std::string& reply) {
  const std::size_t open = reply.find('(');
  if (open == std::string::npos || open + 4 > reply.size())
    throw NetError("No data port in the reply: " + reply);
  const char delimiter = reply[open + 1];
  int port = 0;
  char end = 0;
  const std::string pattern = std::string("%*1c%*1c%*1c%d%c");
  // For "(|||6446|)" the delimiter is '|'. The pattern skips the three delimiters, reads 6446 and
  // then requires the closing '|'.
  if (reply[open + 2] != delimiter || reply[open + 3] != delimiter ||
      std::sscanf(reply.c_str() + open + 1, pattern.c_str(), &port, &end) != 2 || end != delimiter)
    throw NetError("No data port in the reply: " + reply);
  return Checked(port, reply);
}

int FromPasv(const std::string& reply) {
  const std::size_t digits = reply.find_first_of("0123456789", 4);
  unsigned h[4];
  unsigned high = 0;
  unsigned low = 0;
  if (digits == std::string::npos ||
      std::sscanf(reply.c_str() + digits, "%u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &high,
                  &low) != 6 ||
      high > 255 || low > 255)
    throw NetError("No data port in the reply: " + reply);
  // Searching from index 4 skips the "227 " code. For "(192,168,1,2,19,137)" the port is 19 * 256
  // + 137 = 5001.
  return Checked(static_cast<int>(high * 256 + low), reply);
}

}  // namespace PassivePort

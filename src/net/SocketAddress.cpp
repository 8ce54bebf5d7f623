/*
 * Keeps an IPv4 or IPv6 socket address in a sockaddr_storage and reads or rewrites its fields
 * according to the family. Any family other than AF_INET6 is read as IPv4. Ports go in and out in
 * host byte order and are stored in network order.
 */
#include "SocketAddress.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

SocketAddress::SocketAddress(const sockaddr* address, socklen_t length)
    : length_(std::min<socklen_t>(length, sizeof storage_)) {
  std::memcpy(&storage_, address, length_);
}

int SocketAddress::Port() const {
  if (IsIpv6())
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_port);
  return ntohs(reinterpret_cast<const sockaddr_in*>(&storage_)->sin_port);
}

SocketAddress SocketAddress::WithPort(int port) const {
  SocketAddress changed = *this;
  // Converted to network byte order. WithPort(0) leaves the kernel to choose a port when binding.
  const auto value = htons(static_cast<std::uint16_t>(port));
  if (IsIpv6())
    reinterpret_cast<sockaddr_in6*>(&changed.storage_)->sin6_port = value;
  else
    reinterpret_cast<sockaddr_in*>(&changed.storage_)->sin_port = value;
  return changed;
}

std::string SocketAddress::Host() const {
  // Stays empty if inet_ntop fails.
  char text[INET6_ADDRSTRLEN] = "";
  if (IsIpv6())
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr, text, sizeof text);
  else
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr, text, sizeof text);
  return text;
}

bool SocketAddress::SameHost(const SocketAddress& other) const {
  if (Family() != other.Family())
    return false;
  if (IsIpv6())
    return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_addr,
                       &reinterpret_cast<const sockaddr_in6*>(&other.storage_)->sin6_addr,
                       sizeof(in6_addr)) == 0;
  return reinterpret_cast<const sockaddr_in*>(&storage_)->sin_addr.s_addr ==
         reinterpret_cast<const sockaddr_in*>(&other.storage_)->sin_addr.s_addr;
}

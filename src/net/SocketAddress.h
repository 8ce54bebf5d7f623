#pragma once

#include <string>
#include <sys/socket.h>

// An IPv4 or IPv6 address with its port, as the socket calls take and give it.
class SocketAddress {
public:
  SocketAddress() = default;
  SocketAddress(const sockaddr* address, socklen_t length);

  const sockaddr* Raw() const { return reinterpret_cast<const sockaddr*>(&storage_); }
  sockaddr* Raw() { return reinterpret_cast<sockaddr*>(&storage_); }
  socklen_t Length() const { return length_; }
  // For the calls that fill it in.
  socklen_t* LengthField() { return &length_; }

  int Family() const { return storage_.ss_family; }
  bool IsIpv6() const { return Family() == AF_INET6; }
  int Port() const;
  SocketAddress WithPort(int port) const;
  // The address without its port, numeric ("192.0.2.1", "::1").
  std::string Host() const;
  // The same address, whatever the ports.
  bool SameHost(const SocketAddress& other) const;

private:
  sockaddr_storage storage_{};
  socklen_t length_ = sizeof(sockaddr_storage);
};

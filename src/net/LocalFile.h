#pragma once

#include <cstddef>
#include <string>

#include "Socket.h"

// A local file, open for reading (others may go on reading and writing it meanwhile), closed
// when this ends.
class LocalFile {
public:
  explicit LocalFile(const std::string& path);
  ~LocalFile();
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;

  std::size_t Size() const;
  // All its bytes, for a request that carries them in one piece.
  std::string Contents() const;
  // Its bytes through the connection, start to end, however often it is sent.
  void SendTo(Socket& data, Socket::Deadline deadline) const;

private:
  int descriptor_;
};

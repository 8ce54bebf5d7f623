#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct ssh_session_struct;
struct ssh_channel_struct;

// OpenSSH's posix-rename@openssh.com, which replaces a file in one step where plain SFTP renames
// refuse an existing target. libssh does not send it, so this opens an SFTP channel of its own on
// the session that says only this. Every wait ends at the limit; failures raise a NetError.
class SftpPosixRename {
public:
  SftpPosixRename(ssh_session_struct* session, std::chrono::milliseconds limit);
  ~SftpPosixRename();
  SftpPosixRename(const SftpPosixRename&) = delete;
  SftpPosixRename& operator=(const SftpPosixRename&) = delete;

  void Rename(const std::string& from, const std::string& to);

private:
  void Send(std::uint8_t type, const std::string& payload);
  // One packet's type and payload.
  std::string Receive(std::uint8_t& type);
  void ReadExactly(char* into, std::size_t size);

  ssh_channel_struct* channel_;
  std::chrono::milliseconds limit_;
  std::uint32_t nextId_ = 1;
};

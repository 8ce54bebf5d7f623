/*
 * Speaks raw SFTP packets on a channel of its own. The constructor opens the channel, sends INIT
 * for version 3 and expects VERSION. Each Rename then sends one extended request with a fresh id
 * and reads the STATUS that answers it. Every packet is a four-byte big-endian length, counting
 * the type byte, followed by the type and payload; Send frames one and Receive reads one back
 * through ReadExactly.
 */
#include "SftpPosixRename.h"

#include <libssh/libssh.h>

#include "NetError.h"

namespace {

constexpr std::uint8_t Init = 1;
constexpr std::uint8_t Version = 2;
constexpr std::uint8_t Status = 101;
constexpr std::uint8_t Extended = 200;
// A status or version reply is small; anything longer is not one.
constexpr std::uint32_t MaxPacketSize = 65536;

// Big-endian, as SFTP numbers are: 5 becomes the bytes 00 00 00 05.
std::string Uint32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string String(const std::string& text) {
  return Uint32(static_cast<std::uint32_t>(text.size())) + text;
}

std::uint32_t ReadUint32(const std::string& bytes, std::size_t at) {
  if (at + 4 > bytes.size())
    throw NetError("A short SFTP reply");
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

SftpPosixRename::SftpPosixRename(ssh_session_struct* session, std::chrono::milliseconds limit)
    : channel_(ssh_channel_new(session)), limit_(limit) {
  if (!channel_)
    throw NetError("Cannot open an SFTP channel");
  if (ssh_channel_open_session(channel_) != SSH_OK ||
      ssh_channel_request_subsystem(channel_, "sftp") != SSH_OK) {
    // A constructor that throws runs no destructor, so the channel is freed here and in the catch
    // below.
    ssh_channel_free(channel_);
    throw NetError(std::string("Cannot open an SFTP channel: ") + ssh_get_error(session));
  }
  try {
    Send(Init, Uint32(3));
    std::uint8_t type = 0;
    Receive(type);
    if (type != Version)
      throw NetError("The SFTP server did not answer INIT");
  } catch (...) {
    ssh_channel_free(channel_);
    throw;
  }
}

SftpPosixRename::~SftpPosixRename() {
  ssh_channel_free(channel_);
}

void SftpPosixRename::Rename(const std::string& from, const std::string& to) {
  const std::uint32_t id = nextId_++;
  Send(Extended, Uint32(id) + String("posix-rename@openssh.com") + String(from) + String(to));
  std::uint8_t type = 0;
  const std::string reply = Receive(type);
  // The id must be the one just sent, so a late reply to an earlier request is not taken for this
  // one.
  if (type != Status || ReadUint32(reply, 0) != id)
    throw NetError("An SFTP reply out of turn");
  // Status 0 is success. Otherwise the payload holds the id, the code and the server's message as
  // a length-prefixed string, and substr takes as much of it as there is.
  if (ReadUint32(reply, 4) == 0)
    return;
  const std::uint32_t length = ReadUint32(reply, 8);
  throw NetError("SFTP server: " + reply.substr(12, length));
}

void SftpPosixRename::Send(std::uint8_t type, const std::string& payload) {
  const std::string packet = Uint32(static_cast<std::uint32_t>(payload.size() + 1)) +
                             static_cast<char>(type) + payload;
  if (ssh_channel_write(channel_, packet.data(), static_cast<std::uint32_t>(packet.size())) !=
      static_cast<int>(packet.size()))
    throw NetError("Cannot send to the SFTP server");
}

std::string SftpPosixRename::Receive(std::uint8_t& type) {
  char header[5];
  ReadExactly(header, sizeof header);
  const std::uint32_t length = ReadUint32(std::string(header, 4), 0);
  // The length counts the type byte, so zero is malformed, and the cap bounds what a bad length
  // could make this allocate.
  if (length < 1 || length > MaxPacketSize)
    throw NetError("An SFTP reply of the wrong size");
  type = static_cast<std::uint8_t>(header[4]);
  std::string payload(length - 1, '\0');
  ReadExactly(payload.data(), payload.size());
  return payload;
}

void SftpPosixRename::ReadExactly(char* into, std::size_t size) {
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  for (std::size_t got = 0; got < size;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Each call has one deadline for all its bytes. A read that returns nothing without end of
    // file loops until the deadline runs out.
    if (left.count() <= 0)
      throw NetError("Timed out waiting for the SFTP server");
    const int read = ssh_channel_read_timeout(channel_, into + got, static_cast<std::uint32_t>(size - got), 0,
                                              static_cast<int>(left.count()));
    if (read < 0 || (read == 0 && ssh_channel_is_eof(channel_)))
      throw NetError("The SFTP server closed the channel");
    got += static_cast<std::size_t>(read);
  }
}

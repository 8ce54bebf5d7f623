#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "SocketAddress.h"

class AbortSignal;
typedef struct ssl_st SSL;

// A TCP connection (or a listening socket) whose every wait ends at a deadline and ends at once,
// with a NetError, when its abort signal is raised. A deadline bounds a whole exchange, however
// many reads or writes it takes, so a peer that trickles bytes cannot stretch it. IPv4 and IPv6.
class Socket {
public:
  using Limit = std::chrono::milliseconds;
  using Deadline = std::chrono::steady_clock::time_point;
  static Deadline In(Limit limit) { return std::chrono::steady_clock::now() + limit; }
  static constexpr std::size_t MaxLineLength = 16384;

  explicit Socket(AbortSignal& abort) : abort_(&abort) {}
  ~Socket();
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Tries each address of the host in the resolver's order, each for at most the limit; the
  // lookup itself is aborted with the rest.
  void Connect(const std::string& host, int port, Limit limit);
  void Connect(const SocketAddress& peer, Limit limit);
  // Listens on the given address, any free port.
  void Listen(const SocketAddress& address);
  Socket Accept(Deadline deadline);

  void SendAll(const void* data, std::size_t size, Deadline deadline);
  void SendAll(const std::string& text, Deadline deadline) {
    SendAll(text.data(), text.size(), deadline);
  }
  // One line without its CR LF; longer than MaxLineLength is an error.
  std::string ReadLine(Deadline deadline);

  // Speaks TLS from here on: the handshake, then every read and write. The server's certificate
  // must be valid in the system's trust store and name the host, or, when the user trusted one
  // certificate for this host (its SHA-256 fingerprint as UntrustedCertificate gives it), be
  // exactly that one. A refused certificate raises UntrustedCertificate. Refused when the peer
  // has sent anything not yet read, since that would have come in clear.
  // A data connection that speaks TLS beside a control connection resumes the control
  // connection's session (servers that demand it refuse others).
  void StartTls(const std::string& host, Deadline deadline,
                const std::string& trustedFingerprint = {}, const Socket* sessionOf = nullptr);
  // The end of what this side sends: TLS's close notice, then the socket's end of sending, so the
  // peer can tell a complete transfer from a cut one.
  void FinishSending(Deadline deadline);
  bool Encrypted() const { return ssl_ != nullptr; }
  // The protocol spoken, "TLSv1.3"; empty in clear.
  std::string TlsVersion() const;

  // True while open and not closed by the peer, which must have nothing to say: data waiting on
  // an idle connection means the peer is ending it (for example "421 Timeout").
  bool IdleAndOpen();
  bool IsOpen() const { return descriptor_ >= 0; }
  void Close();
  // Hands a connection in clear over to a library that speaks the protocol on it and closes it.
  int Release();

  SocketAddress LocalAddress() const;
  SocketAddress PeerAddress() const;

private:
  // Waits for the events or raises: time-out, abort.
  void Wait(short events, Deadline deadline, const char* what);
  // After a TLS call that did not complete: waits for what it needs, or raises its error.
  void WaitForTls(int result, Deadline deadline, const char* what);
  // Closes and raises why the handshake failed: UntrustedCertificate when it was the certificate.
  [[noreturn]] void FailHandshake(const std::string& host, const std::string& trustedFingerprint);
  // Some bytes into the buffer; waits when none are there yet.
  void Receive(Deadline deadline);

  AbortSignal* abort_;
  int descriptor_ = -1;
  SSL* ssl_ = nullptr;
  std::string buffer_;
};

/*
 * Wraps one non-blocking TCP descriptor, optionally under an OpenSSL session, so that every
 * connect, accept, read and write either finishes, times out at its deadline or stops when the
 * shared AbortSignal is raised. A plain call that would block goes to Wait, which polls through
 * the abort signal. A TLS call that did not complete goes to WaitForTls, which asks OpenSSL
 * whether it needs to read or write and waits for that. StartTls upgrades an open connection in
 * place, hands VerifyPeer the user's trusted fingerprint for the length of the handshake, and
 * leaves FailHandshake to classify a failure. Received bytes wait in buffer_ until ReadLine cuts
 * lines off them.
 */
#include "Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "AbortSignal.h"
#include "BrokenPipe.h"
#include "HostLookup.h"
#include "NetError.h"
#include "NetTimeout.h"
#include "TlsNotSpoken.h"
#include "UntrustedCertificate.h"

namespace {

// Reads errno when called, so it must run before any other call that could change errno.
std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

int NewSocket(int family) {
  // Non-blocking, so connect reports EINPROGRESS and reads and writes report EAGAIN instead of
  // hanging; every wait then goes through Wait and its deadline. SOCK_CLOEXEC keeps the descriptor
  // out of programs started with exec.
  const int descriptor = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (descriptor < 0)
    throw NetError(SystemError("Cannot create a socket"));
  return descriptor;
}

// Why a connection failed, in the words of the status line's tooltip.
// Where a connection went: the address and the port it was made to, "[::1]:25" for IPv6.
std::string PeerName(const SocketAddress& peer) {
  const std::string host = peer.IsIpv6() ? "[" + peer.Host() + "]" : peer.Host();
  return host + ":" + std::to_string(peer.Port());
}

std::string ConnectFailure(const SocketAddress& peer, int error) {
  // An unreachable network or host gets the short wording; any other errno is spelled out with
  // strerror.
  if (error == ENETUNREACH || error == EHOSTUNREACH)
    return "no route to " + PeerName(peer);
  return "Cannot connect to " + PeerName(peer) + ": " + std::strerror(error);
}

// One client context for the process: the system's trust store (SSL_CERT_FILE and SSL_CERT_DIR
// point elsewhere), peers verified, TLS 1.2 at least. Made before the first TLS session, which
// must not be able to end the process with SIGPIPE.
SSL_CTX* ClientContext() {
  // A function-local static is built once, even with several threads. If SSL_CTX_new fails, the
  // null is kept, and every later StartTls fails with "Cannot start TLS".
  static SSL_CTX* const context = [] {
    IgnoreBrokenPipes();
    SSL_CTX* made = SSL_CTX_new(TLS_client_method());
    if (made) {
      SSL_CTX_set_min_proto_version(made, TLS1_2_VERSION);
      SSL_CTX_set_verify(made, SSL_VERIFY_PEER, nullptr);
      SSL_CTX_set_default_verify_paths(made);
    }
    return made;
  }();
  return context;
}

std::string TlsError(const std::string& what) {
  // Takes the oldest queued OpenSSL error and then empties the queue, so a stale error cannot show
  // up in a later message. With nothing queued, the text reads "<what>: unknown error".
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  char text[256] = "unknown error";
  if (code != 0)
    ERR_error_string_n(code, text, sizeof text);
  return what + ": " + text;
}

// The system's verdict, unless the user trusted one certificate for this host: then that exact
// certificate and nothing else, whoever signed it and whatever names it holds. The verdict is
// left as the handshake's verify result, so a failed handshake tells this refusal from others.
int VerifyPeer(int systemVerdict, X509_STORE_CTX* store) {
  // The SSL object comes back from the store context. StartTls put a pointer to the trusted
  // fingerprint in its app data and clears it after a successful handshake, so any later check
  // falls back to the system's verdict.
  const auto* ssl = static_cast<SSL*>(
      X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  const auto* trusted = ssl ? static_cast<const std::string*>(SSL_get_app_data(ssl)) : nullptr;
  if (!trusted || trusted->empty())
    return systemVerdict;
  // Only the leaf (depth 0) is compared. Every issuer above it is accepted, whatever the system
  // said, so a self-signed leaf whose fingerprint matches passes with X509_V_OK.
  const bool accepted =
      X509_STORE_CTX_get_error_depth(store) > 0 ||
      UntrustedCertificate::Fingerprint(X509_STORE_CTX_get_current_cert(store)) == *trusted;
  // The rejection is recorded as the verify result so that FailHandshake, reading
  // SSL_get_verify_result, sees a refused certificate rather than some other handshake failure.
  X509_STORE_CTX_set_error(store, accepted ? X509_V_OK : X509_V_ERR_CERT_REJECTED);
  return accepted ? 1 : 0;
}

// On the client side the peer's chain starts with the server's own certificate. Null when the
// server sent none, which FailHandshake treats as a failure other than a refused certificate.
X509* PeerLeaf(SSL* ssl) {
  STACK_OF(X509)* chain = SSL_get_peer_cert_chain(ssl);
  return chain && sk_X509_num(chain) > 0 ? sk_X509_value(chain, 0) : nullptr;
}

// Decides how StartTls checks the host: a numeric IPv4 or IPv6 address is matched against the
// certificate's IP entries and sent without SNI.
bool IsAddress(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

}  // namespace

Socket::~Socket() {
  Close();
}

// The other socket is left with no descriptor and no session, so its destructor closes nothing.
// Both sockets then point to the same abort signal.
Socket::Socket(Socket&& other) noexcept
    : abort_(other.abort_),
      descriptor_(other.descriptor_),
      ssl_(other.ssl_),
      buffer_(std::move(other.buffer_)) {
  other.descriptor_ = -1;
  other.ssl_ = nullptr;
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    // Closes this socket's own connection first, so taking over another socket does not leak it.
    Close();
    abort_ = other.abort_;
    descriptor_ = other.descriptor_;
    ssl_ = other.ssl_;
    buffer_ = std::move(other.buffer_);
    other.descriptor_ = -1;
    other.ssl_ = nullptr;
  }
  return *this;
}

// Frees the TLS session before closing the descriptor, and empties the buffer so that bytes left
// from this connection are never read as part of a later one. Calling it again does nothing.
void Socket::Close() {
  if (ssl_)
    SSL_free(ssl_);
  ssl_ = nullptr;
  if (descriptor_ >= 0)
    ::close(descriptor_);
  descriptor_ = -1;
  buffer_.clear();
}

// Clearing descriptor_ before Close makes Close free the session and buffer but leave the
// descriptor open. The caller then owns it, and any bytes already buffered are dropped.
int Socket::Release() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  Close();
  return descriptor;
}

void Socket::Wait(short events, Deadline deadline, const char* what) {
  switch (abort_->WaitFor(descriptor_, events, deadline)) {
  case AbortSignal::Wait::Ready:
    return;
  case AbortSignal::Wait::Failed:
    throw NetError(SystemError(std::string("Waiting to ") + what + " failed"));
  case AbortSignal::Wait::Aborted:
    throw NetError(std::string("Aborted while waiting to ") + what);
  case AbortSignal::Wait::TimedOut:
    throw NetTimeout(std::string("Timed out waiting to ") + what);
  }
}

// Each address gets a fresh limit, so a host with two addresses and a 10 s limit can take about 20
// s after the lookup. A NetError moves on to the next address, but an abort stops at once.
void Socket::Connect(const std::string& host, int port, Limit limit) {
  Close();
  if (port <= 0 || port > 65535)
    throw NetError("Cannot connect to port " + std::to_string(port));
  const std::vector<SocketAddress> addresses = HostLookup::Resolve(host, port, In(limit), *abort_);
  // Each address in the resolver's order; the last one's failure is the one reported.
  for (std::size_t i = 0;; ++i) {
    try {
      Connect(addresses[i], limit);
      return;
    } catch (const NetError&) {
      if (i + 1 == addresses.size() || abort_->Raised())
        throw;
    }
  }
}

void Socket::Connect(const SocketAddress& peer, Limit limit) {
  Close();
  descriptor_ = NewSocket(peer.Family());
  // A non-blocking connect can still succeed at once, for example to this machine.
  if (::connect(descriptor_, peer.Raw(), peer.Length()) == 0)
    return;
  int error = errno;
  // The connect goes on in the background. Writability means it has ended, and SO_ERROR then tells
  // success (0) from the reason it failed. Any other errno from connect falls through to
  // ConnectFailure.
  if (error == EINPROGRESS) {
    try {
      Wait(POLLOUT, In(limit), "connect");
    } catch (const NetError& failure) {
      Close();
      // Rethrown as a NetError with the peer added, for example "Timed out waiting to connect to
      // [::1]:25".
      throw NetError(std::string(failure.what()) + " to " + PeerName(peer));
    }
    socklen_t length = sizeof error;
    ::getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error == 0)
      return;
  }
  Close();
  throw NetError(ConnectFailure(peer, error));
}

void Socket::Listen(const SocketAddress& address) {
  Close();
  descriptor_ = NewSocket(address.Family());
  // Port 0 lets the kernel pick a free port, which LocalAddress reports afterwards. The backlog of
  // 1 queues a single pending connection.
  const SocketAddress anyPort = address.WithPort(0);
  if (::bind(descriptor_, anyPort.Raw(), anyPort.Length()) != 0 || ::listen(descriptor_, 1) != 0) {
    // The message is built before Close, so errno still holds the bind or listen failure.
    const std::string error = SystemError("Cannot listen for the data connection");
    Close();
    throw NetError(error);
  }
}

Socket Socket::Accept(Deadline deadline) {
  Wait(POLLIN, deadline, "accept the data connection");
  // The accepted descriptor is non-blocking and close-on-exec like the others. It starts in clear
  // and shares this socket's abort signal.
  const int accepted = ::accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (accepted < 0)
    throw NetError(SystemError("Cannot accept the data connection"));
  Socket socket(*abort_);
  socket.descriptor_ = accepted;
  return socket;
}

// One deadline covers the whole loop, however many partial writes the data needs.
void Socket::SendAll(const void* data, std::size_t size, Deadline deadline) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    if (descriptor_ < 0)
      throw NetError("Not connected");
    if (ssl_) {
      // SSL_write takes an int, so each call sends at most 1 GiB. For example, 3 GiB goes out in
      // three or more calls.
      const int sent = SSL_write(ssl_, bytes, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
      if (sent <= 0) {
        WaitForTls(sent, deadline, "send");
        continue;
      }
      bytes += sent;
      size -= static_cast<std::size_t>(sent);
      continue;
    }
    // MSG_NOSIGNAL turns a peer that has gone into an EPIPE error instead of a SIGPIPE. On the TLS
    // path, IgnoreBrokenPipes in ClientContext does that job.
    const ssize_t sent = ::send(descriptor_, bytes, size, MSG_NOSIGNAL);
    // EINTR is handled like EAGAIN: the loop waits for writability and then tries again.
    if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
      Wait(POLLOUT, deadline, "send");
      continue;
    }
    if (sent < 0)
      throw NetError(SystemError("Cannot send"));
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
}

std::string Socket::ReadLine(Deadline deadline) {
  for (;;) {
    const std::size_t end = buffer_.find('\n');
    // A line may have MaxLineLength characters plus its CR before the LF: 16385 bytes before the
    // LF pass and 16386 are refused. Without an LF, the whole buffer is measured, so a reply that
    // never ends a line fails once more than 16385 bytes have arrived.
    if (std::min(end, buffer_.size()) > MaxLineLength + 1)  // the line and its CR
      throw NetError("Reply line too long");
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      // Only one trailing CR is removed, so a line ended by a bare LF is accepted too.
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      return line;
    }
    Receive(deadline);
  }
}

// Appends at most 4096 bytes per call. When nothing is ready, it only waits and returns without
// data, and ReadLine loops to call it again.
void Socket::Receive(Deadline deadline) {
  if (descriptor_ < 0)
    throw NetError("Not connected");
  char chunk[4096];
  if (ssl_) {
    const int got = SSL_read(ssl_, chunk, sizeof chunk);
    if (got > 0)
      buffer_.append(chunk, static_cast<std::size_t>(got));
    else
      WaitForTls(got, deadline, "read a reply");
    return;
  }
  const ssize_t got = ::recv(descriptor_, chunk, sizeof chunk, 0);
  if (got > 0)
    buffer_.append(chunk, static_cast<std::size_t>(got));
  else if (got == 0)
    throw NetError("Connection closed by the server");
  else if (errno == EAGAIN || errno == EINTR)
    Wait(POLLIN, deadline, "read a reply");
  else
    throw NetError(SystemError("Cannot read a reply"));
}

void Socket::WaitForTls(int result, Deadline deadline, const char* what) {
  // Saved first, because SSL_get_error and the error-queue calls below may change errno.
  const int systemError = errno;
  switch (SSL_get_error(ssl_, result)) {
    // A send can need a read, and a read a write, while TLS does its own bookkeeping. After
    // waiting, the caller repeats the same TLS call.
    case SSL_ERROR_WANT_READ:
      Wait(POLLIN, deadline, what);
      return;
    case SSL_ERROR_WANT_WRITE:
      Wait(POLLOUT, deadline, what);
      return;
    case SSL_ERROR_ZERO_RETURN:
      throw NetError("Connection closed by the server");
    case SSL_ERROR_SYSCALL:
      // The system's reason (a reset connection, say), for which OpenSSL queues none of its own.
      if (ERR_peek_error() == 0 && systemError != 0)
        throw NetError(std::string("TLS failed to ") + what + ": " + std::strerror(systemError));
      // With errno 0 and nothing queued, for example a close without TLS's close notice, the
      // message ends in "unknown error".
      throw NetError(TlsError(std::string("TLS failed to ") + what));
    default:
      throw NetError(TlsError(std::string("TLS failed to ") + what));
  }
}

void Socket::StartTls(const std::string& host, Deadline deadline,
                      const std::string& trustedFingerprint, const Socket* sessionOf) {
  if (descriptor_ < 0)
    throw NetError("Not connected");
  // Bytes buffered before the handshake arrived in clear and would otherwise be read as if they
  // were protected.
  if (!buffer_.empty())
    throw NetError("The server sent data before TLS began");
  SSL_CTX* context = ClientContext();
  ssl_ = context ? SSL_new(context) : nullptr;
  if (!ssl_)
    throw NetError(TlsError("Cannot start TLS"));
  SSL_set_fd(ssl_, descriptor_);
  if (IsAddress(host)) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl_, host.c_str());
    SSL_set1_host(ssl_, host.c_str());
  }
  // The verifier reads the trusted fingerprint during the handshake only: no renegotiation later.
  SSL_set_options(ssl_, SSL_OP_NO_RENEGOTIATION);
  // Points at the caller's string, which lives only during this call. It is cleared again once the
  // handshake succeeds, and on failure FailHandshake frees the session.
  SSL_set_app_data(ssl_, &trustedFingerprint);
  SSL_set_verify(ssl_, SSL_VERIFY_PEER, VerifyPeer);
  // Offers the other connection's session for resumption. The server may still choose a full
  // handshake.
  if (sessionOf && sessionOf->ssl_)
    SSL_set_session(ssl_, SSL_get0_session(sessionOf->ssl_));
  for (;;) {
    const int result = SSL_connect(ssl_);
    if (result == 1) {
      SSL_set_app_data(ssl_, nullptr);
      return;
    }
    const int error = SSL_get_error(ssl_, result);
    // Any error other than needing to read or write ends the handshake, since FailHandshake never
    // returns.
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
      FailHandshake(host, trustedFingerprint);
    WaitForTls(result, deadline, "start TLS");
  }
}

void Socket::FailHandshake(const std::string& host, const std::string& trustedFingerprint) {
  // Only a certificate the verify step refused is put to the user; any other failure (a client
  // certificate demanded, a cut connection, an algorithm refused) keeps its own reason.
  const long verified = SSL_get_verify_result(ssl_);
  X509* leaf = PeerLeaf(ssl_);
  // The exception is built before Close, because the leaf belongs to the session that Close frees.
  if (leaf && verified != X509_V_OK) {
    const UntrustedCertificate refused(host, leaf, verified, trustedFingerprint);
    Close();
    throw refused;
  }
  // Peeked before TlsError empties the queue. A wrong version number is what OpenSSL reports when
  // the reply is not TLS, for example a greeting in clear.
  const bool plain = ERR_GET_REASON(ERR_peek_error()) == SSL_R_WRONG_VERSION_NUMBER;
  const std::string reason = TlsError("TLS handshake failed");
  Close();
  if (plain)
    throw TlsNotSpoken(reason);
  throw NetError(reason);
}

std::string Socket::TlsVersion() const {
  // OpenSSL's name, for example "TLSv1.3".
  return ssl_ ? SSL_get_version(ssl_) : std::string();
}

void Socket::FinishSending(Deadline deadline) {
  if (descriptor_ < 0)
    throw NetError("Not connected");
  while (ssl_) {
    const int result = SSL_shutdown(ssl_);
    // 0 means our close notice went out while the peer's has not arrived yet, and this code does
    // not wait for it. Only a negative result waits and retries.
    if (result >= 0)
      break;
    WaitForTls(result, deadline, "end TLS");
  }
  ::shutdown(descriptor_, SHUT_WR);
}

// Returns false for a closed socket, and closes and returns false on any sign of activity.
bool Socket::IdleAndOpen() {
  if (descriptor_ < 0)
    return false;
  // Decrypted bytes that have not been read yet count as the peer having spoken.
  if (ssl_ && SSL_pending(ssl_) > 0) {
    Close();
    return false;
  }
  pollfd fd{descriptor_, POLLIN, 0};
  // A zero-timeout poll: readiness of any kind (data, end of stream, error), or bytes already
  // buffered, ends the connection.
  if (::poll(&fd, 1, 0) == 0 && buffer_.empty())
    return true;
  Close();
  return false;
}

// After Listen, this gives the port the kernel picked.
SocketAddress Socket::LocalAddress() const {
  SocketAddress local;
  if (::getsockname(descriptor_, local.Raw(), local.LengthField()) != 0)
    throw NetError(SystemError("Cannot read the local address"));
  return local;
}

SocketAddress Socket::PeerAddress() const {
  SocketAddress peer;
  if (::getpeername(descriptor_, peer.Raw(), peer.LengthField()) != 0)
    throw NetError(SystemError("Cannot read the peer's address"));
  return peer;
}


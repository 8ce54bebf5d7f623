/*
 * Resolves a host name on a detached thread and waits for the result on an eventfd, so the
 * caller's wait keeps a deadline and answers an abort. Resolve creates a shared Pending and hands
 * a copy to Run, then polls the eventfd through the abort signal. Run fills error and found, sets
 * finished and writes the eventfd. Whichever side drops the last reference frees Pending and
 * closes the eventfd, so a caller that gave up leaves nothing dangling.
 */
#include "HostLookup.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#include "AbortSignal.h"
#include "NetError.h"

namespace {

// Shared by the caller and the lookup thread; whichever lets go last frees it.
struct Pending {
  // A failed eventfd leaves done negative, which Resolve checks before it starts any thread.
  Pending() : done(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Pending() {
    if (done >= 0)
      ::close(done);
  }
  std::string host;
  std::string service;
  int error = 0;
  std::vector<SocketAddress> found;
  std::atomic<bool> finished = false;  // publishes error and found to the caller
  int done;  // readable once the lookup thread has written its result
};

void Run(const std::shared_ptr<Pending>& pending) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  pending->error = ::getaddrinfo(pending->host.c_str(), pending->service.c_str(), &hints, &list);
  for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
    pending->found.emplace_back(entry->ai_addr, entry->ai_addrlen);
  }
  if (list)
    ::freeaddrinfo(list);
  // The release store comes before the write, so a caller woken by the eventfd that loads finished
  // with acquire also sees error and found.
  pending->finished.store(true, std::memory_order_release);
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(pending->done, &one, sizeof one);
}

void WaitFor(const Pending& pending, std::chrono::steady_clock::time_point deadline,
             AbortSignal& abort, const std::string& host) {
  switch (abort.WaitFor(pending.done, POLLIN, deadline)) {
  case AbortSignal::Wait::Ready:
    return;
  case AbortSignal::Wait::Aborted:
    throw NetError("Aborted while looking up " + host);
  case AbortSignal::Wait::TimedOut:
  // A failed wait is reported the same way as the deadline passing.
  case AbortSignal::Wait::Failed:
    throw NetError("time-out looking up " + host);
  }
}

}  // namespace

std::vector<SocketAddress> HostLookup::Resolve(
    const std::string& host, int port, std::chrono::steady_clock::time_point deadline,
    AbortSignal& abort) {
  auto pending = std::make_shared<Pending>();
  if (pending->done < 0)
    throw NetError("Cannot look up " + host);
  pending->host = host;
  pending->service = std::to_string(port);
  std::thread(Run, pending).detach();
  WaitFor(*pending, deadline, abort, host);
  if (!pending->finished.load(std::memory_order_acquire))
    throw NetError("Cannot look up " + host);
  // A lookup that succeeds with no addresses is refused as well.
  if (pending->error != 0 || pending->found.empty())
    throw NetError("Cannot resolve " + host + ": " + gai_strerror(pending->error));
  return pending->found;
}

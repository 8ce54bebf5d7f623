/*
 * Wraps a non-blocking eventfd as an abort flag shared between threads. Raise adds one to its
 * counter, and Clear reads the counter back to zero. WaitFor polls a socket alongside it, so a
 * raise ends any wait.
 */
#include "AbortSignal.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "NetError.h"

AbortSignal::AbortSignal() : descriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (descriptor_ < 0)
    throw NetError("Cannot create the abort signal");
}

AbortSignal::~AbortSignal() {
  ::close(descriptor_);
}

void AbortSignal::Raise() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(descriptor_, &one, sizeof one);
}

void AbortSignal::Clear() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(descriptor_, &count, sizeof count);
}

AbortSignal::Wait AbortSignal::WaitFor(int descriptor, short events,
                                       std::chrono::steady_clock::time_point deadline) const {
  pollfd fds[2] = {{descriptor, events, 0}, {descriptor_, POLLIN, 0}};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A deadline already past gives a zero timeout, so poll only checks once. The clamp keeps poll
    // from waiting forever on a negative count. An EINTR retry recomputes what is left.
    const int ready = ::poll(fds, 2, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      return Wait::Failed;
    // An abort wins even when the socket is also ready.
    if (fds[1].revents)
      return Wait::Aborted;
    return ready == 0 ? Wait::TimedOut : Wait::Ready;
  }
}

bool AbortSignal::Raised() const {
  pollfd fd{descriptor_, POLLIN, 0};
  return ::poll(&fd, 1, 0) > 0;
}

#include "AbortSignal.h"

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

bool AbortSignal::Raised() const {
  pollfd fd{descriptor_, POLLIN, 0};
  return ::poll(&fd, 1, 0) > 0;
}

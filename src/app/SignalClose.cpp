/*
 * Turns termination signals into a Qt signal through a pipe. The constructor's handler writes the
 * signal number as one byte, a socket notifier on the read end wakes the event loop, and
 * TakeSignal drains the pipe and emits CloseRequested.
 */
#include "SignalClose.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include "AppLog.h"

namespace {

constexpr int ClosingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's two ends, for the handler; one SignalClose lives at a time.
int pipeEnds[2] = {-1, -1};

// errno is restored because the interrupted code may still read it after the write changes it.
void OnSignal(int number) {
  const int savedErrno = errno;
  const char byte = static_cast<char>(number);
  // A full pipe already holds a request: this one may be dropped.
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
  errno = savedErrno;
}

void Handle(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // SA_RESTART keeps system calls interrupted by these signals from failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (const int number : ClosingSignals)
    sigaction(number, &action, nullptr);
}

}  // namespace

SignalClose::SignalClose() {
  // Non-blocking ends keep the handler from stalling on a full pipe and the read from waiting on
  // an empty one.
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("Cannot create the signal pipe");
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { TakeSignal(); });
  Handle(OnSignal);
}

SignalClose::~SignalClose() {
  // Default handling returns before the pipe closes, so a late signal cannot write to a closed or
  // reused descriptor.
  Handle(SIG_DFL);
  delete notifier_;
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

void SignalClose::TakeSignal() {
  char bytes[16];
  // One read takes up to 16 queued bytes, so several signals give a single close request, logged
  // with the last number.
  const ssize_t count = ::read(pipeEnds[0], bytes, sizeof bytes);
  if (count <= 0)
    return;
  qCInfo(AppLog) << "Closing on signal" << static_cast<int>(bytes[count - 1]);
  emit CloseRequested();
}

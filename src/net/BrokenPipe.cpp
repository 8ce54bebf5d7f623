/*
 * Sets SIGPIPE to be ignored process-wide, discarding the previous disposition.
 */
#include "BrokenPipe.h"

#include <csignal>

void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

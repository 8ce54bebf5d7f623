#pragma once

#include <functional>

// Runs blocking work on a helper thread while the user-interface thread goes on painting, running
// timers and taking close requests (clicks and keys are dropped), and returns when the work is
// done. An error of the work is
// raised again here. Should the event loop be told to end meanwhile, stop() is called so the
// work ends at once, and the wait blocks until it has.
void RunResponsive(const std::function<void()>& work, const std::function<void()>& stop);

#pragma once

#include <cstddef>
#include <thread>

#include "HelperThread.h"

// Runs work(begin, end) over [0, count) on two cores, the second half on the program's one
// helper thread, when the work is large enough to pay for the hand-over; else on the calling
// thread alone.
template <typename Work>
void OnBothCores(int count, std::size_t costPerItem, const Work& work) {
  static const bool twoCores = std::thread::hardware_concurrency() > 1;
  const bool split = count > 1 && twoCores && HelperThread::Enabled() &&
                     costPerItem * static_cast<std::size_t>(count) > 200000;
  if (!split) {
    work(0, count);
    return;
  }
  HelperThread::Instance().RunBoth([&] { work(count / 2, count); }, [&] { work(0, count / 2); });
}

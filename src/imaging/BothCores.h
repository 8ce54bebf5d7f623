#pragma once

#include <cstddef>
#include <thread>

#include "HelperThread.h"

// Whether count items of the given cost are worth splitting over two cores: the hand-over to
// the helper thread costs about as much as a few hundred thousand simple operations.
inline bool SplitPays(int count, std::size_t costPerItem) {
  static const bool twoCores = std::thread::hardware_concurrency() > 1;
  return count > 1 && twoCores && costPerItem * static_cast<std::size_t>(count) > 200000;
}

// Runs work(begin, end) over [0, count) on two cores, the second half on the program's one
// helper thread, when the work is large enough to pay for the hand-over; else on the calling
// thread alone.
template <typename Work>
void OnBothCores(int count, std::size_t costPerItem, const Work& work) {
  if (!SplitPays(count, costPerItem)) {
    work(0, count);
    return;
  }
  HelperThread::Instance().RunBoth([&] { work(count / 2, count); }, [&] { work(0, count / 2); });
}

#pragma once

#include <cstddef>
#include <thread>

// Runs work(begin, end) over [0, count) on two threads when the work is large enough to pay for
// starting one, else on the calling thread alone.
template <typename Work>
void OnBothCores(int count, std::size_t costPerItem, const Work& work) {
  const bool split = count > 1 && std::thread::hardware_concurrency() > 1 &&
                     costPerItem * static_cast<std::size_t>(count) > 200000;
  if (!split) {
    work(0, count);
    return;
  }
  std::thread helper(work, count / 2, count);
  work(0, count / 2);
  helper.join();
}

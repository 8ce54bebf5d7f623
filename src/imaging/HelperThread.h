#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// One helper thread, made on first use and kept for the whole run, that takes one part of a
// split piece of work while the calling thread does the other: starting a thread for every pass
// costs more than a small frame's pass.
class HelperThread {
public:
  static HelperThread& Instance();

  // Runs there on the helper and here on the calling thread; returns when both are done, and
  // only then raises what a part raised (here's error first). A second caller while the helper
  // is busy runs both parts itself.
  void RunBoth(const std::function<void()>& there, const std::function<void()>& here);

  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

private:
  HelperThread();
  ~HelperThread();
  void Serve();

  std::mutex busy_;
  std::mutex lock_;
  std::condition_variable wake_;
  const std::function<void()>* job_ = nullptr;
  std::atomic<bool> done_{true};
  std::exception_ptr failure_;  // what the helper's part raised, handed over with done_
  bool stop_ = false;
  std::thread thread_;
};

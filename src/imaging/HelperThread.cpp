#include "HelperThread.h"

#include <utility>

HelperThread& HelperThread::Instance() {
  static HelperThread helper;
  return helper;
}

HelperThread::HelperThread() : thread_([this] { Serve(); }) {}

HelperThread::~HelperThread() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void HelperThread::Serve() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stop_ || job_ != nullptr; });
    if (stop_)
      return;
    const std::function<void()>* job = job_;
    job_ = nullptr;
    hold.unlock();
    try {
      (*job)();
    } catch (...) {
      failure_ = std::current_exception();
    }
    done_.store(true, std::memory_order_release);
    done_.notify_one();
    hold.lock();
  }
}

void HelperThread::RunBoth(const std::function<void()>& there, const std::function<void()>& here) {
  const std::unique_lock<std::mutex> own(busy_, std::try_to_lock);
  if (!own.owns_lock()) {
    there();
    here();
    return;
  }
  done_.store(false, std::memory_order_relaxed);
  {
    const std::lock_guard<std::mutex> hold(lock_);
    job_ = &there;
  }
  wake_.notify_one();
  std::exception_ptr failure;
  try {
    here();
  } catch (...) {
    failure = std::current_exception();
  }
  // The helper may use what the caller holds until it is done, even when this part failed: wait
  // for it, asleep, since on two cores the camera's thread needs the other one meanwhile. No time
  // limit: the helper's part is computing work of the caller's that always comes to an end.
  done_.wait(false, std::memory_order_acquire);
  const std::exception_ptr helperFailure = std::exchange(failure_, nullptr);
  if (failure)
    std::rethrow_exception(failure);
  if (helperFailure)
    std::rethrow_exception(helperFailure);
}

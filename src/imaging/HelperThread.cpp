#include "HelperThread.h"

#include <chrono>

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
    (*job)();
    done_.store(true, std::memory_order_release);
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
  here();
  // The helper's part is about as long as this one: wait for it without sleeping.
  while (!done_.load(std::memory_order_acquire))
    std::this_thread::yield();
}

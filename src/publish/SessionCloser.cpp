/*
 * Queues targets to disconnect on one thread, started by the first Close. The destructor gives
 * pending goodbyes ExitLimit, then drops the queue and aborts the one running.
 */
#include "SessionCloser.h"

#include "PublishLog.h"
#include "PublishingTarget.h"

SessionCloser::~SessionCloser() {
  // No session was ever handed over, so there is no thread to end.
  if (!thread_.joinable())
    return;
  std::unique_lock lock(mutex_);
  ending_ = true;
  changed_.notify_all();
  // On timeout the queued targets are dropped unsaid, and Abort makes the running Disconnect
  // return, so the join below ends.
  if (!changed_.wait_for(lock, ExitLimit, [this] { return Idle(); })) {
    qCWarning(PublishLog) << "A server did not take our goodbye in time: leaving it unsaid";
    waiting_.clear();
    if (running_)
      running_->Abort();
  }
  lock.unlock();
  thread_.join();
}

void SessionCloser::Close(std::shared_ptr<PublishingTarget> target) {
  const std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(target));
  changed_.notify_all();
  if (!thread_.joinable())
    thread_ = std::thread([this] { Run(); });
}

bool SessionCloser::AwaitClosed(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  return changed_.wait(lock, stop, [this] { return Idle(); });
}

void SessionCloser::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !waiting_.empty() || ending_; });
    // Ending is honoured only once the queue is empty, so each queued target gets its Disconnect
    // first.
    if (waiting_.empty())
      return;
    running_ = std::move(waiting_.front());
    waiting_.pop_front();
    const std::shared_ptr<PublishingTarget> target = running_;
    // Unlocked during Disconnect, so Close, AwaitClosed and the destructor's Abort can run
    // meanwhile.
    lock.unlock();
    target->Disconnect();  // bounded by the target's own limits, and ended by Abort
    lock.lock();
    // Clearing running_ and notifying is what lets Idle become true for AwaitClosed and the
    // destructor.
    running_.reset();
    changed_.notify_all();
  }
}

#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

class PublishingTarget;

// Ends publishing sessions on a thread of its own: a goodbye (removing our unfinished file, QUIT,
// the end of TLS) may take seconds against a slow server, and the user-interface thread never
// waits for it. Sessions end one after the other, in the order they were handed over; the
// thread holds each target until its goodbye is over.
class SessionCloser {
public:
  // At exit the goodbyes still under way get this long; the one then running is aborted.
  static constexpr std::chrono::seconds ExitLimit{2};

  SessionCloser() = default;
  ~SessionCloser();
  SessionCloser(const SessionCloser&) = delete;
  SessionCloser& operator=(const SessionCloser&) = delete;

  // Returns at once; the target's Disconnect runs on the thread.
  void Close(std::shared_ptr<PublishingTarget> target);
  // For a worker about to use the same connection again: returns true once every session handed
  // over has ended, false as soon as stop is requested.
  bool AwaitClosed(std::stop_token stop);

private:
  void Run();
  bool Idle() const { return waiting_.empty() && !running_; }

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<std::shared_ptr<PublishingTarget>> waiting_;
  std::shared_ptr<PublishingTarget> running_;
  bool ending_ = false;
  std::thread thread_;
};

#pragma once

#include <chrono>

// Lets one thread make every wait of the sockets that share this signal fail at once, whatever
// the waiting thread is blocked in (connecting, reading, accepting or sending).
class AbortSignal {
public:
  AbortSignal();
  ~AbortSignal();
  AbortSignal(const AbortSignal&) = delete;
  AbortSignal& operator=(const AbortSignal&) = delete;

  // Any thread.
  void Raise();
  // Before the sockets are used again.
  void Clear();
  // Raised and not yet cleared.
  bool Raised() const;
  int Descriptor() const { return descriptor_; }

  enum class Wait { Ready, Aborted, TimedOut, Failed };
  // Waits until the descriptor has one of the events, the deadline passes or this is raised;
  // Failed leaves the system's error in errno.
  Wait WaitFor(int descriptor, short events, std::chrono::steady_clock::time_point deadline) const;

private:
  int descriptor_;
};

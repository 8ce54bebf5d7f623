#pragma once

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

private:
  int descriptor_;
};

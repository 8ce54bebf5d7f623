#pragma once

#include <QObject>
#include <exception>
#include <functional>
#include <thread>

// Blocking work (a login, a directory change) on a thread of its own, so the user-interface thread
// never waits for it: the end of the work, with its error or none, comes back to the
// user-interface thread as a queued call. One run at a time.
class WorkerJob : public QObject {
public:
  using Work = std::function<void()>;
  // Makes the running work end at once; called from the user-interface thread.
  using Stop = std::function<void()>;
  // The work's error, or null when it completed.
  using Done = std::function<void(std::exception_ptr error)>;

  explicit WorkerJob(QObject* parent = nullptr) : QObject(parent) {}
  ~WorkerJob() override;
  WorkerJob(const WorkerJob&) = delete;
  WorkerJob& operator=(const WorkerJob&) = delete;

  // done runs on this object's thread once the worker has ended, so it may start the next run.
  void Start(Work work, Stop stop, Done done);
  // Stops a running work and waits for its thread; its end is not handed on.
  void Cancel();
  bool Running() const { return worker_.joinable(); }

private:
  void Finish(unsigned run, std::exception_ptr error);

  std::thread worker_;
  Stop stop_;
  Done done_;
  unsigned run_ = 0;  // this object's thread only
};

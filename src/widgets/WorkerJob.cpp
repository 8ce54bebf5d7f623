#include "WorkerJob.h"

WorkerJob::~WorkerJob() {
  Cancel();
}

void WorkerJob::Start(Work work, Stop stop, Done done) {
  Cancel();
  stop_ = std::move(stop);
  done_ = std::move(done);
  worker_ = std::thread([this, work = std::move(work), run = run_] {
    std::exception_ptr error;
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    // Posted to this object: should it be deleted first, the call is dropped with it.
    QMetaObject::invokeMethod(this, [this, run, error] { Finish(run, error); },
                              Qt::QueuedConnection);
  });
}

void WorkerJob::Cancel() {
  ++run_;  // the end of the run stopped here is dropped
  if (!worker_.joinable())
    return;
  stop_();
  worker_.join();
}

void WorkerJob::Finish(unsigned run, std::exception_ptr error) {
  if (run != run_)
    return;
  worker_.join();  // it has handed over its end and is ending
  const Done done = std::move(done_);
  done_ = nullptr;
  stop_ = nullptr;
  done(error);
}

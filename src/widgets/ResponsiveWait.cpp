#include "ResponsiveWait.h"

#include <QEventLoop>
#include <atomic>
#include <exception>
#include <thread>

void RunResponsive(const std::function<void()>& work, const std::function<void()>& stop) {
  QEventLoop loop;
  std::atomic<bool> done{false};
  std::exception_ptr error;
  std::thread helper([&] {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  if (!done)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!done)
    stop();  // the event loop was told to end: the application is closing
  helper.join();
  if (error)
    std::rethrow_exception(error);
}

#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (log-out, shutdown, Ctrl+C, a closed terminal) end the program as
// the close box does. The handler only writes a byte to a pipe; the event loop reads it and asks
// for the close, so nothing but that write runs inside the signal handler.
class SignalClose : public QObject {
  Q_OBJECT
public:
  SignalClose();
  ~SignalClose() override;
  SignalClose(const SignalClose&) = delete;
  SignalClose& operator=(const SignalClose&) = delete;

signals:
  void CloseRequested();

private:
  void TakeSignal();

  QSocketNotifier* notifier_ = nullptr;
};

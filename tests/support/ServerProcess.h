#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A server the test starts: the program prints "PORT <n>"; the port is waited for until it
// accepts connections on the given address (no address: the printed port is taken as open, for
// servers in a namespace of the test's own). The process is killed and reaped when this ends.
class ServerProcess {
public:
  ServerProcess(const QString& program, const QStringList& arguments,
                const QString& address = QStringLiteral("127.0.0.1"));
  ~ServerProcess();

  int Port() const { return port_; }
  qint64 ProcessId() const { return process_.processId(); }
  // Everything the server printed so far.
  QString Output();
  // Waits until the output holds the text.
  bool WaitForOutput(const QString& text, int milliseconds);
  bool WaitForOutput(const QRegularExpression& pattern, int milliseconds);

private:
  QProcess process_;
  QString output_;
  int port_ = 0;
};

// The directory of the tests' own server scripts.
QString TestServersDir();

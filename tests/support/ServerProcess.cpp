/*
 * Starts a server child process, reads its merged output until a "PORT <n>" line appears, and
 * then, when given an address, probes that port over TCP until it accepts a connection. Output()
 * adds each read to output_, so the port search and every WaitForOutput pattern run over the whole
 * text printed so far, not only the newest chunk. Failures are reported with ADD_FAILURE and leave
 * port_ at 0 instead of throwing, so the test goes on and fails on its own checks.
 */
#include "ServerProcess.h"

#include <QTest>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/prctl.h>

ServerProcess::ServerProcess(const QString& program, const QStringList& arguments,
                             const QString& address) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  // The server dies with the test process, also when that is killed or crashes.
  process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  process_.start(program, arguments);
  if (!process_.waitForStarted(10000)) {
    ADD_FAILURE() << "cannot start " << program.toStdString();
    return;
  }
  const QRegularExpression portLine(QStringLiteral("PORT (\\d+)\\n"));
  const QDeadlineTimer started(15000);
  QRegularExpressionMatch match;
  // The whole accumulated output is matched each round, so a port line split across two reads is
  // still found once its newline has arrived.
  while (!(match = portLine.match(Output())).hasMatch() && !started.hasExpired())
    process_.waitForReadyRead(100);
  if (!match.hasMatch()) {
    ADD_FAILURE() << program.toStdString() << " printed no port: " << output_.toStdString();
    return;
  }
  port_ = match.captured(1).toInt();
  // With an empty address no probe is made and the printed port is taken as it stands.
  if (address.isEmpty())
    return;
  const QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    // Each attempt waits up to 500 ms to connect and then 50 ms before the next one, until the
    // 10-second deadline.
    QTcpSocket probe;
    probe.connectToHost(address, static_cast<quint16>(port_));
    if (probe.waitForConnected(500)) {
      probe.abort();
      return;
    }
    QThread::msleep(50);
  }
  ADD_FAILURE() << "port " << port_ << " never opened";
}

ServerProcess::~ServerProcess() {
  // Killed and then waited for, so the child is reaped before process_ is destroyed.
  process_.kill();
  process_.waitForFinished(5000);
}

QString ServerProcess::Output() {
  output_ += QString::fromLocal8Bit(process_.readAll());
  return output_;
}

bool ServerProcess::WaitForOutput(const QString& text, int milliseconds) {
  return WaitForOutput(QRegularExpression(QRegularExpression::escape(text)), milliseconds);
}

bool ServerProcess::WaitForOutput(const QRegularExpression& pattern, int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  // QTest::qWait keeps the event loop running between checks. When time is up or the process has
  // ended, one last read is made, so text printed just before an exit still counts.
  while (!Output().contains(pattern)) {
    if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
      return Output().contains(pattern);
    QTest::qWait(20);  // the window's timers go on while the test waits
  }
  return true;
}

QString TestServersDir() {
  return QStringLiteral(LORVEX_TEST_SERVERS_DIR);
}

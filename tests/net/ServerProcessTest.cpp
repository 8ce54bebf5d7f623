#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QTest>
#include <cstdlib>
#include <unistd.h>

#include "FtpServers.h"

namespace {

// Alive: running or stopped, not yet gone and not a zombie waiting for its reaper.
bool Alive(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly))
    return false;
  const QByteArray line = stat.readAll();
  const qsizetype afterName = line.lastIndexOf(')');
  return afterName >= 0 && line.mid(afterName + 2, 1) != "Z";
}

}  // namespace

// A test process that is killed or crashes takes the servers it started with it: none is left
// holding its port for the tests that come next.
TEST(ServerProcess, AServerDiesWithTheTestThatStartedIt) {
  // The dying test runs in a fresh copy of this program, which names the file after its parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto pidFile = [](pid_t test) {
    return QDir::tempPath() + QStringLiteral("/lorvex-dying-test-%1").arg(test);
  };
  EXPECT_DEATH(
      {
        ScriptedFtp server(QStringLiteral("silent"));
        QFile file(pidFile(getppid()));
        if (file.open(QIODevice::WriteOnly))
          file.write(QByteArray::number(server.server.ProcessId()));
        file.close();
        std::abort();
      },
      "");
  QFile file(pidFile(getpid()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const qint64 pid = file.readAll().toLongLong();
  file.remove();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(QTest::qWaitFor([pid] { return !Alive(pid); }, 10000)) << "server " << pid << " outlived its test";
}

/*
 * Makes a network namespace named after this process, writes its resolv.conf and hosts under
 * /etc/netns/<name>, starts the name server inside it through ServerProcess, and reruns one test
 * of this same binary inside it. The set-up steps chain through made_: each runs only if all
 * before it succeeded, so made_ ends true only when the namespace, its loopback, the folder and
 * both files all exist, and the name server is started only then. The environment variable set for
 * the copy is how Inside() tells the copy from the parent.
 */
#include "SilentResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "ServerProcess.h"

namespace {

const char* const InsideVariable = "LORVEX_SILENT_RESOLVER";

// True only for a normal exit with code 0 within ten seconds. A timeout or a crash counts as
// failure.
bool Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

}  // namespace

// The process id in the name keeps test processes running at the same time from sharing one
// namespace.
SilentResolver::SilentResolver()
    : name_(QStringLiteral("lorvex-dns-%1").arg(QCoreApplication::applicationPid())),
      folder_(QStringLiteral("/etc/netns/") + name_) {
  made_ = Run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), name_}) &&
          Run(QStringLiteral("ip"), {QStringLiteral("-n"), name_, QStringLiteral("link"),
                                     QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}) &&
          QDir().mkpath(folder_);
  QFile resolver(folder_ + QStringLiteral("/resolv.conf"));
  // With a 30-second timeout and five attempts, a lookup inside the namespace hangs for minutes
  // instead of failing fast.
  made_ = made_ && resolver.open(QIODevice::WriteOnly) &&
          resolver.write("nameserver 127.0.0.1\noptions timeout:30 attempts:5\n") > 0;
  resolver.close();
  QFile hosts(folder_ + QStringLiteral("/hosts"));
  // Both families are listed for the one name, so a lookup of it in the copy is answered from the
  // file and never reaches the name server.
  made_ = made_ && hosts.open(QIODevice::WriteOnly) &&
          hosts.write(QByteArray("127.0.0.1 localhost\n::1 ") + DualStackName + "\n127.0.0.1 " +
                      DualStackName + "\n") > 0;
  hosts.close();
  // The address argument is empty: the name server listens inside the namespace, where a probe
  // from here cannot reach, so its printed port is taken as open.
  if (made_)
    nameServer_ = std::make_unique<ServerProcess>(
        QStringLiteral("ip"),
        QStringList{QStringLiteral("netns"), QStringLiteral("exec"), name_,
                    QStringLiteral("/usr/bin/python3"),
                    TestServersDir() + QStringLiteral("/silent_dns.py"), QStringLiteral("127.0.0.1")},
        QString());
}

SilentResolver::~SilentResolver() {
  // The name server goes first, so nothing still runs in the namespace when the files, the folder
  // and the namespace are removed.
  nameServer_.reset();
  QFile::remove(folder_ + QStringLiteral("/resolv.conf"));
  QFile::remove(folder_ + QStringLiteral("/hosts"));
  QDir().rmdir(folder_);
  Run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), name_});
}

bool SilentResolver::Inside() {
  return qEnvironmentVariableIsSet(InsideVariable);
}

bool SilentResolver::RunInside(const QString& testName, QString& output) {
  QProcess copy;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(InsideVariable), QStringLiteral("1"));
  copy.setProcessEnvironment(environment);
  copy.setProcessChannelMode(QProcess::MergedChannels);
  copy.start(QStringLiteral("ip"),
             {QStringLiteral("netns"), QStringLiteral("exec"), name_,
              QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + testName});
  // 30 seconds, far below the resolver's 30-second timeout times five attempts, so a copy stuck in
  // a lookup is killed instead of holding up the run.
  const bool ended = copy.waitForFinished(30000);  // not the resolver's minutes
  output = QString::fromLocal8Bit(copy.readAll());
  if (!ended) {
    copy.kill();
    copy.waitForFinished(5000);
    output += QStringLiteral("\n(the copy did not end: it waited for its lookup)");
  }
  // A zero exit code is not enough on its own; the copy must also report one passed test, so a
  // filter that matched nothing does not count as a pass.
  return ended && copy.exitCode() == 0 && output.contains(QStringLiteral("[  PASSED  ] 1 test"));
}

bool SilentResolver::Asked() {
  // False at once when the name server was never started because set-up failed.
  return nameServer_ && nameServer_->WaitForOutput(QStringLiteral("QUERY"), 5000);
}

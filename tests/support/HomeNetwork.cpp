/*
 * Builds the two namespaces and their veth link with ip and nft commands, and deletes both
 * namespaces on destruction. Each command must start and then exit with code 0 within ten seconds;
 * the first failure stops the chain and leaves made_ false. OnServerSide prefixes a command for ip
 * netns exec, while the two Run methods move either a new thread or this one into the program's
 * side through setns and hand any exception back.
 */
#include "HomeNetwork.h"

#include <QCoreApplication>
#include <QProcess>
#include <exception>
#include <fcntl.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes the input to stdin and closes it, so that "nft -f -" reads the rules and ends; a failure
// to start, to finish or to exit with 0 gives false.
bool Run(const QStringList& command, const QByteArray& input = {}) {
  QProcess process;
  process.start(command.first(), command.mid(1));
  if (!process.waitForStarted(10000))
    return false;
  process.write(input);
  process.closeWriteChannel();
  return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// Splits on single blanks, so no argument may hold a blank of its own.
QStringList Ip(const QString& arguments) {
  return QStringList{QStringLiteral("ip")} + arguments.split(u' ');
}

}  // namespace

HomeNetwork::HomeNetwork(Translation translation) {
  // The process id in the names keeps test processes that run at the same time from clashing.
  const QString suffix = QString::number(QCoreApplication::applicationPid());
  server_ = QStringLiteral("lorvex-srv-") + suffix;
  program_ = QStringLiteral("lorvex-cli-") + suffix;
  // Drops what comes in new; answers to what the program opened still pass.
  const QByteArray firewall =
      "table inet lorvex {\n"
      "  chain input {\n"
      "    type filter hook input priority 0; policy accept;\n"
      "    ct state established,related accept\n"
      "    iifname \"lo\" accept\n"
      "    ct state new drop\n"
      "  }\n"
      "}\n";
  made_ = Run(Ip(QStringLiteral("netns add ") + server_)) &&
          Run(Ip(QStringLiteral("netns add ") + program_)) &&
          Run(Ip(QStringLiteral("-n %1 link add lorvex0 type veth peer name lorvex1 netns %2")
                     .arg(server_, program_))) &&
          Run(Ip(QStringLiteral("-n %1 addr add 192.0.2.1/24 dev lorvex0").arg(server_))) &&
          Run(Ip(QStringLiteral("-n %1 addr add 192.0.2.2/24 dev lorvex1").arg(program_))) &&
          Run(Ip(QStringLiteral("-n %1 link set lorvex0 up").arg(server_))) &&
          Run(Ip(QStringLiteral("-n %1 link set lorvex1 up").arg(program_))) &&
          Run(Ip(QStringLiteral("-n %1 link set lo up").arg(server_))) &&
          Run(Ip(QStringLiteral("-n %1 link set lo up").arg(program_))) &&
          Run(Ip(QStringLiteral("netns exec %1 nft -f -").arg(program_)), firewall);
  if (made_ && translation == Translation::Nat) {
    const QByteArray nat =
        "table ip lorvexnat {\n"
        "  chain postrouting {\n"
        "    type nat hook postrouting priority 100; policy accept;\n"
        "    oifname \"lorvex1\" snat to 192.0.2.3\n"
        "  }\n"
        "}\n";
    made_ = Run(Ip(QStringLiteral("-n %1 addr add 192.0.2.3/24 dev lorvex1").arg(program_))) &&
            Run(Ip(QStringLiteral("netns exec %1 nft -f -").arg(program_)), nat);
  }
}

HomeNetwork::~HomeNetwork() {
  Run(Ip(QStringLiteral("netns delete ") + program_));
  Run(Ip(QStringLiteral("netns delete ") + server_));
}

QStringList HomeNetwork::OnServerSide(const QStringList& command) const {
  return QStringList{QStringLiteral("netns"), QStringLiteral("exec"), server_} + command;
}

void HomeNetwork::RunOnProgramSide(const std::function<void()>& work) const {
  std::exception_ptr failed;
  // setns moves only the calling thread, so a throwaway thread is moved and joined while the
  // caller's namespace stays as it was; its exception is rethrown here.
  std::thread side([&] {
    try {
      Enter(QStringLiteral("/run/netns/%1").arg(program_));
      work();
    } catch (...) {
      failed = std::current_exception();
    }
  });
  side.join();
  if (failed)
    std::rethrow_exception(failed);
}

void HomeNetwork::RunHereOnProgramSide(const std::function<void()>& work) const {
  const QString home = QStringLiteral("/proc/thread-self/ns/net");
  // Keeps a descriptor to this thread's own namespace so it can return afterwards.
  const int back = ::open(home.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  if (back < 0)
    throw std::runtime_error("cannot keep this thread's namespace");
  std::exception_ptr failed;
  try {
    Enter(QStringLiteral("/run/netns/%1").arg(program_));
    work();
  } catch (...) {
    failed = std::current_exception();
  }
  // The return comes before the rethrow, so the thread goes back even when the work failed; the
  // work's exception takes precedence over a failed return.
  const bool returned = ::setns(back, CLONE_NEWNET) == 0;
  ::close(back);
  if (failed)
    std::rethrow_exception(failed);
  if (!returned)
    throw std::runtime_error("cannot return to this thread's namespace");
}

void HomeNetwork::Enter(const QString& space) {
  const int descriptor = ::open(space.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  const bool entered = descriptor >= 0 && ::setns(descriptor, CLONE_NEWNET) == 0;
  if (descriptor >= 0)
    ::close(descriptor);
  if (!entered)
    throw std::runtime_error("cannot enter the namespace " + space.toStdString());
}

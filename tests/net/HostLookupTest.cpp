#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <thread>

#include "AbortSignal.h"
#include "HostLookup.h"
#include "NetError.h"
#include "ServerProcess.h"
#include "Socket.h"

namespace {

using namespace std::chrono_literals;

// Set in the copy of this test that runs inside the namespace.
const char* const InsideVariable = "LORVEX_LOOKUP_NAMESPACE";

bool Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// A network namespace of the test's own whose resolver is a name server that never answers;
// deleted with its resolver file when this ends.
class SilentResolverNamespace {
public:
  SilentResolverNamespace()
      : name_(QStringLiteral("lorvex-dns-%1").arg(QCoreApplication::applicationPid())),
        folder_(QStringLiteral("/etc/netns/") + name_) {
    made_ = Run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("add"), name_}) &&
            Run(QStringLiteral("ip"), {QStringLiteral("-n"), name_, QStringLiteral("link"),
                                       QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}) &&
            QDir().mkpath(folder_);
    QFile resolver(folder_ + QStringLiteral("/resolv.conf"));
    made_ = made_ && resolver.open(QIODevice::WriteOnly) &&
            resolver.write("nameserver 127.0.0.1\noptions timeout:30 attempts:5\n") > 0;
  }
  ~SilentResolverNamespace() {
    QFile::remove(folder_ + QStringLiteral("/resolv.conf"));
    QDir().rmdir(folder_);
    Run(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("delete"), name_});
  }
  bool Made() const { return made_; }
  // The program with its arguments, run inside the namespace.
  QStringList Inside(const QStringList& command) const {
    return QStringList{QStringLiteral("netns"), QStringLiteral("exec"), name_} + command;
  }

private:
  QString name_;
  QString folder_;
  bool made_ = false;
};

}  // namespace

TEST(HostLookup, ResolvesNamesAndAddressesOfBothFamilies) {
  AbortSignal abort;
  const auto v6 = HostLookup::Resolve("::1", 21, Socket::In(5s), abort);
  ASSERT_EQ(v6.size(), 1u);
  EXPECT_TRUE(v6[0].IsIpv6());
  EXPECT_EQ(v6[0].Port(), 21);
  const auto named = HostLookup::Resolve("localhost", 2121, Socket::In(5s), abort);
  ASSERT_FALSE(named.empty());
  EXPECT_EQ(named[0].Host(), "127.0.0.1");
  EXPECT_EQ(named[0].Port(), 2121);
  EXPECT_THROW(HostLookup::Resolve("no-such-host.invalid", 21, Socket::In(5s), abort), NetError);
}

// A lookup the name server never answers ends at once when aborted, and the process that gave it
// up exits at once, leaving the lookup's thread behind unjoined. The lookup runs in a copy of
// this test inside a namespace whose resolver is a silent name server of the test's own.
TEST(HostLookup, AnAbortedLookupThatHangsHoldsNothing) {
  if (qEnvironmentVariableIsSet(InsideVariable)) {
    AbortSignal abort;
    std::thread closer([&] {
      std::this_thread::sleep_for(300ms);
      abort.Raise();
    });
    QElapsedTimer waited;
    waited.start();
    try {
      HostLookup::Resolve("camera.example.net", 21, Socket::In(60s), abort);
      ADD_FAILURE() << "the silent name server answered";
    } catch (const NetError& error) {
      EXPECT_STREQ(error.what(), "Aborted while looking up camera.example.net");
    }
    closer.join();
    EXPECT_LT(waited.elapsed(), 1300);
    return;
  }
  SilentResolverNamespace space;
  if (!space.Made())
    GTEST_SKIP() << "cannot make a network namespace (ip netns needs root): the hanging lookup is not tried";
  ServerProcess dns(QStringLiteral("ip"),
                    space.Inside({QStringLiteral("/usr/bin/python3"),
                                  TestServersDir() + QStringLiteral("/silent_dns.py"),
                                  QStringLiteral("127.0.0.1")}),
                    QString());
  QProcess copy;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(InsideVariable), QStringLiteral("1"));
  copy.setProcessEnvironment(environment);
  copy.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer ran;
  ran.start();
  copy.start(QStringLiteral("ip"),
             space.Inside({QCoreApplication::applicationFilePath(),
                           QStringLiteral("--gtest_filter=HostLookup.AnAbortedLookupThatHangsHoldsNothing")}));
  ASSERT_TRUE(copy.waitForFinished(30000)) << "the process waited for its lookup";
  const QString output = QString::fromLocal8Bit(copy.readAll());
  EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  EXPECT_TRUE(dns.WaitForOutput(QStringLiteral("QUERY"), 5000)) << "the lookup never reached the name server";
  // The copy's own start-up comes on top of the lookup's 0.3 s.
  EXPECT_LT(ran.elapsed(), 10000);
}

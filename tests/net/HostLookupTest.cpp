#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <thread>

#include "AbortSignal.h"
#include "HostLookup.h"
#include "NetError.h"
#include "SilentResolver.h"
#include "Socket.h"

namespace {

using namespace std::chrono_literals;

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
  if (SilentResolver::Inside()) {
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
  SilentResolver resolver;
  if (!resolver.Made())
    GTEST_SKIP() << "cannot make a network namespace (ip netns needs root): the hanging lookup is not tried";
  QString output;
  EXPECT_TRUE(resolver.RunInside(QStringLiteral("HostLookup.AnAbortedLookupThatHangsHoldsNothing"), output))
      << output.toStdString();
  EXPECT_TRUE(resolver.Asked()) << "the lookup never reached the name server";
}

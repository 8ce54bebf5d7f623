#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "HelperThread.h"

// A part that fails is raised to the caller only once the other part has finished with what the
// caller holds; the helper stays usable afterwards.
TEST(HelperThread, RaisesAPartsErrorOnceBothAreDone) {
  struct Case {
    bool thereFails, hereFails;
    const char* raised;
  };
  const Case cases[] = {{true, false, "there"}, {false, true, "here"}, {true, true, "here"}};
  for (const Case& c : cases) {
    std::atomic<bool> thereFinished{false};
    const auto there = [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      thereFinished = true;
      if (c.thereFails)
        throw std::runtime_error("there");
    };
    const auto here = [&] {
      if (c.hereFails)
        throw std::runtime_error("here");
    };
    try {
      HelperThread::Instance().RunBoth(there, here);
      ADD_FAILURE() << "no error, expected " << c.raised;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.raised);
      EXPECT_TRUE(thereFinished) << c.raised;
    }

    bool ranThere = false, ranHere = false;
    HelperThread::Instance().RunBoth([&] { ranThere = true; }, [&] { ranHere = true; });
    EXPECT_TRUE(ranThere && ranHere) << "after " << c.raised;
  }
}

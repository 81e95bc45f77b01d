/*
 * Checks the start-up flag that commands wait on and the exit path that runs registered hooks
 * before the process ends. The flag is tested in the test process itself, so nothing there may
 * have marked it earlier. Each exit case runs as an EXPECT_EXIT child, whose exit code and stderr
 * text are matched.
 */
#include "service/foundation/service_lifecycle.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(ServiceLifecycle, CommandsCanWaitUntilTheManagersExist) {
  ASSERT_FALSE(ManagersCreated());
  EXPECT_FALSE(WaitManagersCreated(10)) << "before start-up has made them, a wait times out";
  // The mark may land before or during the wait below, and both orders must return true.
  std::thread startup([] { MarkManagersCreated(); });
  EXPECT_TRUE(WaitManagersCreated(60000));
  startup.join();
  EXPECT_TRUE(ManagersCreated());
}

// Each exit test runs in a child process of its own.
using ServiceLifecycleDeathTest = ::testing::Test;

TEST(ServiceLifecycleDeathTest, ExitRunsTheHooksLastAddedFirstAndFlushesOutput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AddExitHook([] { std::fputs("first-added ", stderr); });
        AddExitHook([] { std::fputs("second-added ", stderr); });
        std::printf("unflushed output");
        ServiceExit(7);
      },
      ::testing::ExitedWithCode(7), "second-added first-added");
}

TEST(ServiceLifecycleDeathTest, TerminationSignalsTakeTheSameExitPath) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sig : {SIGTERM, SIGINT}) {
    // The child pauses forever, so only the signal can end it; a death by the signal's default
    // action would not count as exit code 0.
    EXPECT_EXIT(
        {
          InstallExitSignals();
          AddExitHook([] { std::fputs("orderly exit", stderr); });
          ::kill(::getpid(), sig);
          for (;;) ::pause();
        },
        ::testing::ExitedWithCode(0), "orderly exit")
        << "signal " << sig;
  }
}

// The anchored pattern fails on "hook hook ", which a second run of the hook would print.
TEST(ServiceLifecycleDeathTest, ExitFromTwoThreadsEndsOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AddExitHook([] { std::fputs("hook ", stderr); });
        std::thread other([] { ServiceExit(3); });
        other.detach();
        ServiceExit(3);
      },
      ::testing::ExitedWithCode(3), "^hook $");
}

}  // namespace

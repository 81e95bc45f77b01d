/*
 * Checks that a wait ends on a termination signal or on a cancel, and that the signal mask is
 * restored once the object is gone.
 */
#include "service/app/stop_signals.h"

#include <signal.h>

#include <thread>

#include <gtest/gtest.h>

namespace {

// The signal goes to this thread, which blocks it: it waits for the descriptor, never for a handler.
TEST(StopSignals, EachTerminationSignalEndsAWait) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    StopSignals signals;
    // Must follow the constructor: unblocked, the signal would end the process.
    ASSERT_EQ(::raise(sig), 0);
    EXPECT_TRUE(signals.Wait()) << "signal " << sig;
  }
}

TEST(StopSignals, CancelEndsAWaitOnAnotherThreadAndEveryLaterOne) {
  StopSignals signals;
  bool signalled = true;
  std::thread waiter([&] { signalled = signals.Wait(); });
  // May run before the other thread reaches Wait; the cancel has to hold in either order.
  signals.Cancel();
  waiter.join();
  EXPECT_FALSE(signalled);
  EXPECT_FALSE(signals.Wait());
}

TEST(StopSignals, TheSignalMaskComesBackAfterwards) {
  sigset_t before;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &before), 0);
  ASSERT_FALSE(sigismember(&before, SIGTERM));
  {
    StopSignals signals;
    sigset_t during;
    pthread_sigmask(SIG_BLOCK, nullptr, &during);
    EXPECT_TRUE(sigismember(&during, SIGTERM));
  }
  sigset_t after;
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  EXPECT_FALSE(sigismember(&after, SIGTERM));
}

}  // namespace

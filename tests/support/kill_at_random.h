#pragma once
// Kills a writing process at random moments: the writer runs in a child process (it should loop
// for ever; it is given the round, so that each round can write values of its own, and a function
// to call after each write it completed). Once the child has reported a completed write, it is
// killed with SIGKILL at a random moment of the writes that follow, and check runs once it is
// gone. Bounded by a number of rounds: a slow machine makes the rounds slower, never emptier.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/thread_state.h"

namespace testsupport {

// How long a child may take to report its first write before the round fails.
constexpr int kFirstWriteBoundMs = 60000;

// The rounds run (all of them unless one failed).
inline int KillWriterAtRandom(const std::function<void(int round, const std::function<void()>& wrote)>& writer,
                              const std::function<void(int round)>& check, int rounds,
                              std::chrono::microseconds longestDelay = std::chrono::microseconds(20000)) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int64_t> delay(0, longestDelay.count());
  int round = 0;
  for (; round < rounds; ++round) {
    int reports[2];
    if (::pipe2(reports, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe failed";
      break;
    }
    // The child gets a copy of this process with only the calling thread: it is made while every
    // other thread waits, so that none of them holds a lock (the allocator's, a stream's) that the
    // child would wait on for ever.
    if (!WaitUntilIdle()) {
      ADD_FAILURE() << "round " << round << ": the other threads never all waited";
      ::close(reports[0]);
      ::close(reports[1]);
      break;
    }
    const pid_t child = ::fork();
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      ::close(reports[0]);
      ::close(reports[1]);
      break;
    }
    if (child == 0) {
      ::close(reports[0]);
      const int out = reports[1];
      writer(round, [out] { (void)!::write(out, "w", 1); });
      ::_exit(0);
    }
    ::close(reports[1]);
    pollfd ready{reports[0], POLLIN, 0};
    char byte = 0;
    const bool reported = ::poll(&ready, 1, kFirstWriteBoundMs) == 1 && ::read(reports[0], &byte, 1) == 1;
    // The moment of the kill, somewhere in the writes after the reported one; nothing waits on it.
    if (reported) std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(reports[0]);
    if (!reported) {
      ADD_FAILURE() << "round " << round << ": the writer reported no completed write";
      break;
    }
    check(round);
    if (::testing::Test::HasFailure()) break;
  }
  return round;
}

}  // namespace testsupport

#pragma once
// Kills a writing process at random moments: the writer runs in a child process (it should loop
// for ever; it is given the round, so that each round can write values of its own, and a function
// to call after each write it completed). The child is killed with SIGKILL after a random number
// of reported writes, while it is on its way through the next one, and check runs once it is gone.
// The moment is chosen by events, never by time. Bounded by a number of rounds: a slow machine
// makes the rounds slower, never emptier.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "tests/support/thread_state.h"

namespace testsupport {

// How long a child may take to report a write before the round fails.
constexpr int kWriteBoundMs = 60000;

// The rounds run (all of them unless one failed).
inline int KillWriterAtRandom(const std::function<void(int round, const std::function<void()>& wrote)>& writer,
                              const std::function<void(int round)>& check, int rounds, int mostWritesBeforeKill = 8) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> writesBeforeKill(1, mostWritesBeforeKill);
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
    bool reported = true;
    for (int writes = writesBeforeKill(random); reported && writes > 0; --writes) {
      pollfd ready{reports[0], POLLIN, 0};
      char byte = 0;
      reported = ::poll(&ready, 1, kWriteBoundMs) == 1 && ::read(reports[0], &byte, 1) == 1;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(reports[0]);
    if (!reported) {
      ADD_FAILURE() << "round " << round << ": the writer stopped reporting completed writes";
      break;
    }
    check(round);
    if (::testing::Test::HasFailure()) break;
  }
  return round;
}

}  // namespace testsupport

#pragma once
// Kills a writing process at random moments: the writer runs in a child process (it should loop
// for ever; it is given the round, so that each round can write values of its own), is killed
// with SIGKILL after a random delay, and check runs once the child is gone. Bounded by a number
// of rounds and by a real-time budget.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

namespace testsupport {

// The rounds run.
inline int KillWriterAtRandom(const std::function<void(int round)>& writer, const std::function<void(int round)>& check,
                              int rounds, std::chrono::milliseconds budget,
                              std::chrono::microseconds longestDelay = std::chrono::microseconds(20000)) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int64_t> delay(0, longestDelay.count());
  const auto end = std::chrono::steady_clock::now() + budget;
  int round = 0;
  for (; round < rounds && std::chrono::steady_clock::now() < end; ++round) {
    const pid_t child = ::fork();
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      break;
    }
    if (child == 0) {
      writer(round);
      ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    check(round);
    if (::testing::Test::HasFailure()) break;
  }
  return round;
}

}  // namespace testsupport

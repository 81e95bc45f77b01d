/*
 * Checks when the machine counts as connected, and that WaitForInternet blocks until it does or
 * until its running flag is cleared. Each test puts made-up adapters into a fake source and passes
 * it on together with the host names the service needs. In the waiting tests the clock runs at
 * scale 0, so the test thread moves the waiter along by stepping or waking the clock. A pipe in
 * place of standard output tells the test when the wait has begun.
 */
#include "service/foundation/wait_for_internet.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/network_adapters.h"
#include "platform/network_state.h"
#include "tests/support/fake_adapters.h"
#include "tests/support/log_capture.h"
#include "tests/support/thread_state.h"

namespace {

// The address is kept both as text and parsed; the parse result is not checked, so callers pass
// well-formed dotted addresses.
platform::AdapterInfo Adapter(const char* name, const char* ip, bool loopback, bool up) {
  platform::AdapterInfo a;
  a.name = name;
  a.ipText = ip;
  platform::TextToIpv4(ip, a.ip);
  a.loopback = loopback;
  a.up = up;
  return a;
}

class NetworkStateTest : public ::testing::Test {
 protected:
  testsupport::FakeAdapters adapters_;
  platform::Clock clock_;
};

TEST_F(NetworkStateTest, ConnectedOnAWorkingInterfaceOrOnLoopbackForLocalServers) {
  const auto lo = Adapter("lo", "127.0.0.1", true, true);
  const auto eth = Adapter("eth0", "192.168.1.20", false, true);
  const auto ethDown = Adapter("eth0", "192.168.1.20", false, false);
  // The empty entry must not count as a remote server, yet a list of nothing but an empty entry
  // does not make loopback enough either.
  const std::vector<std::string> local = {"127.0.0.1", "localhost", "", "127.0.0.2"};
  // One remote name is enough to make loopback insufficient, even beside a local one.
  const std::vector<std::string> remote = {"127.0.0.1", "vorn.example.org"};
  struct Case {
    const char* name;
    std::vector<platform::AdapterInfo> adapters;
    std::vector<std::string> hosts;
    bool connected;
  };
  const Case cases[] = {
      {"loopback only, local servers", {lo}, local, true},
      {"loopback only, a remote server", {lo}, remote, false},
      {"loopback only, no servers named", {lo}, {""}, false},
      {"working interface, remote servers", {lo, eth}, remote, true},
      {"interface down", {lo, ethDown}, remote, false},
      {"no adapters at all", {}, local, false},
      {"loopback down", {Adapter("lo", "127.0.0.1", true, false)}, local, false},
  };
  for (const auto& c : cases) {
    adapters_.Set(c.adapters);
    EXPECT_EQ(platform::IsNetworkConnected(c.hosts, adapters_.Source()), c.connected) << c.name;
  }
  EXPECT_TRUE(platform::IsLoopbackHost("LocalHost"));
  EXPECT_FALSE(platform::IsLoopbackHost("128.0.0.1"));
  EXPECT_FALSE(platform::IsLoopbackHost("127.example"));
}

// Sends standard output into a pipe while it lives, so a test can read what was said so far.
class StdoutPipe {
 public:
  StdoutPipe() {
    // Text buffered earlier must leave for the old output now, or it would end up in the pipe.
    std::fflush(stdout);
    if (::pipe(fds_) != 0) return;
    saved_ = ::dup(1);
    ::dup2(fds_[1], 1);
  }
  ~StdoutPipe() {
    // Flushed while descriptor 1 is still the pipe, so leftover captured text does not reach the
    // restored output.
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  // Waits (up to 30 s of real time) until the output holds the text.
  bool WaitFor(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (said_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      // Polling first keeps read from blocking on an empty pipe, and the 10 ms limit lets the loop
      // look at the deadline again.
      pollfd p{fds_[0], POLLIN, 0};
      if (::poll(&p, 1, 10) == 1) {
        char buf[256];
        ssize_t n = ::read(fds_[0], buf, sizeof buf);
        // Output is collected across reads, so a text split between two of them is still found.
        if (n > 0) said_.append(buf, static_cast<size_t>(n));
      }
    }
    return true;
  }

 private:
  int fds_[2] = {-1, -1};
  int saved_ = -1;
  std::string said_;
};

TEST_F(NetworkStateTest, WaitEndsWhenTheNetworkComesUp) {
  adapters_.Set({});
  clock_.SetScale(0);
  std::atomic<bool> running{true};
  std::atomic<bool> done{false};
  std::atomic<pid_t> waiterId{0};
  StdoutPipe out;
  std::thread waiter([&] {
    waiterId = testsupport::CurrentThreadId();
    EXPECT_TRUE(WaitForInternet({"127.0.0.1"}, adapters_.Source(), clock_, running));
    done = true;
  });
  // The waiter stores its thread id before it calls WaitForInternet, so once this text appears
  // waiterId is set.
  ASSERT_TRUE(out.WaitFor("waiting for a network connection"));
  // A step counts for a sleep under way: each goes once the waiter sleeps (again).
  const auto stepWhenAsleep = [&] {
    if (!testsupport::WaitUntilAsleep(waiterId)) return false;
    clock_.Step(5000);
    return true;
  };
  EXPECT_TRUE(stepWhenAsleep());
  EXPECT_TRUE(stepWhenAsleep());
  // Waiting for sleep once more lets the waiter finish its look after the second step, so the
  // check of done is not made too early.
  EXPECT_TRUE(testsupport::WaitUntilAsleep(waiterId));
  EXPECT_FALSE(done) << "no network yet";
  // Loopback alone is enough here, because the only host asked for is 127.0.0.1.
  adapters_.Set({Adapter("lo", "127.0.0.1", true, true)});
  // Ends when the waiter is done or can no longer be seen asleep; the check of done below tells
  // the two apart.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return done || !stepWhenAsleep(); }));
  EXPECT_TRUE(done);
  running = false;
  waiter.join();
}

TEST_F(NetworkStateTest, WaitGivesUpWhenTheServiceEnds) {
  adapters_.Set({});
  clock_.SetScale(0);
  std::atomic<bool> running{true};
  testsupport::StartLogCapture();
  std::thread waiter([&] { EXPECT_FALSE(WaitForInternet({"127.0.0.1"}, adapters_.Source(), clock_, running)); });
  // Cleared before the wake, so a waiter roused by it finds the flag false; in the other order it
  // could see true and go back to sleep on a stopped clock.
  running = false;
  clock_.Wake();
  waiter.join();
  testsupport::TakeLogCapture();
}

}  // namespace

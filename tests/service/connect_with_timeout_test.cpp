/*
 * Checks both outcomes of a connect against a listener on loopback: success hands back a blocking
 * descriptor with its send and receive limits set, and failure returns false with the descriptor
 * set to -1. The caller closes the descriptor only after a success.
 */
#include "service/foundation/connect_with_timeout.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/service/socket_test_util.h"

namespace {

TEST(ConnectWithTimeout, ConnectsBlockingWithTimeoutsInSeconds) {
  platform::Clock clock;
  auto listener = sockettest::Listener(clock);
  const uint16_t port = sockettest::PortOf(*listener);
  int fd = -1;
  ASSERT_TRUE(ConnectWithTimeout(fd, "127.0.0.1", port, 2, clock));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "blocking again once connected";
  timeval limit{};
  socklen_t size = sizeof limit;
  ASSERT_EQ(::getsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, &size), 0);
  EXPECT_EQ(limit.tv_sec, 2) << "two seconds, not two milliseconds";
  ASSERT_EQ(::getsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, &size), 0);
  EXPECT_EQ(limit.tv_sec, 2);
  ::close(fd);
}

TEST(ConnectWithTimeout, FailuresLeaveNothingOpen) {
  platform::Clock clock;
  auto listener = sockettest::Listener(clock);
  const uint16_t port = sockettest::PortOf(*listener);
  // The port is read before closing, so the first case below aims at a port that was just in use
  // here.
  listener->Close();  // now nothing listens there
  struct Case {
    const char* host;
    uint16_t port;
  };
  for (const Case& c : {Case{"127.0.0.1", port}, Case{"", 80}, Case{"127.0.0.1", 0}}) {
    // Starting from a value other than -1 shows that the failing call itself writes the -1.
    int fd = 1234;
    EXPECT_FALSE(ConnectWithTimeout(fd, c.host, c.port, 2, clock)) << c.host << ":" << c.port;
    EXPECT_EQ(fd, -1);
  }
}

}  // namespace

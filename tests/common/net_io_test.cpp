/*
 * Checks connecting, sending, receiving and waiting under a deadline and a stop flag, on real TCP
 * sockets over 127.0.0.1. Small helper types build the peers: one that listens, one that is
 * connected, and one whose queue stays full. A scaled clock makes long deadlines pass in
 * milliseconds, and a standing one leaves only the event under test to end a wait; steady_clock
 * bounds the real time taken. errno tells why a call failed, so it is read straight after the
 * call.
 */
#include "common/net/net_io.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "tests/support/thread_state.h"

namespace {

using Ms = std::chrono::milliseconds;
using RealClock = std::chrono::steady_clock;

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// A TCP listener on 127.0.0.1 and a port the system picks.
struct Listener {
  explicit Listener(int backlog = 8) : fd(net::OpenSocket(SOCK_STREAM, true)) {
    // Port 0 lets the kernel choose; getsockname then overwrites the address with the port it
    // chose.
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(::listen(fd.Get(), backlog), 0);
    EXPECT_EQ(::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
    port = ntohs(address.sin_port);
  }
  // Blocks until a connection is waiting, and returns a blocking descriptor.
  net::UniqueFd Accept() { return net::UniqueFd(::accept4(fd.Get(), nullptr, nullptr, SOCK_CLOEXEC)); }

  net::UniqueFd fd;
  uint16_t port = 0;
};

// A connected pair over loopback: the client is non-blocking, the server end blocking.
struct Pair {
  Pair() {
    client = net::OpenSocket(SOCK_STREAM, false);
    // The kernel completes the connection in the listener's queue, so one thread can connect first
    // and accept afterwards.
    EXPECT_TRUE(net::ConnectWithDeadline(client.Get(), Loopback(listener.port), net::Deadline::RealTime(5000)));
    server = listener.Accept();
    EXPECT_TRUE(server.IsValid());
  }
  Listener listener;
  net::UniqueFd client;
  net::UniqueFd server;
};

// A port whose listener never takes its connections: once its queue is full, further
// connections stay pending for good.
struct FullListener {
  FullListener() : listener(0) {
    // A connection made at once, or ready within 200 ms, counts as queued and is kept. The first
    // that is neither shows the queue to be full. If all 16 get in, full stays false, so a test
    // has to check it before relying on pending connections.
    for (int i = 0; i < 16; ++i) {
      net::UniqueFd fd = net::OpenSocket(SOCK_STREAM, false);
      const sockaddr_in to = Loopback(listener.port);
      if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 ||
          net::WaitReady(fd.Get(), POLLOUT, net::Deadline::RealTime(200)) > 0) {
        queued.push_back(std::move(fd));  // taken into the queue; keeps it full
        continue;
      }
      full = true;
      return;
    }
  }
  Listener listener;
  std::vector<net::UniqueFd> queued;
  bool full = false;
};

class NetIoTest : public ::testing::Test {
 protected:
  platform::Clock clock_;
};

TEST_F(NetIoTest, ConnectToAClosedPortFailsAtOnce) {
  uint16_t closed = 0;
  {
    // Leaving the block closes the listening socket, so its port refuses connections.
    Listener gone;
    closed = gone.port;
  }
  clock_.SetScale(0);  // no time passes: only the refusal can end the wait
  for (bool blocking : {false, true}) {
    SCOPED_TRACE(blocking ? "blocking" : "non-blocking");
    net::UniqueFd fd = net::OpenSocket(SOCK_STREAM, blocking);
    ASSERT_TRUE(fd.IsValid());
    const auto start = RealClock::now();
    // Cleared so that the value checked below comes from this call.
    errno = 0;
    EXPECT_FALSE(net::ConnectWithDeadline(fd.Get(), Loopback(closed), net::Deadline::OnClock(clock_, 60000)));
    EXPECT_EQ(errno, ECONNREFUSED);
    EXPECT_LT(RealClock::now() - start, Ms(2000));
    EXPECT_EQ((::fcntl(fd.Get(), F_GETFL) & O_NONBLOCK) == 0, blocking) << "the mode is as it was";
  }
}

TEST_F(NetIoTest, ConnectWaitEndsAtTheClockDeadlineOrAtAStop) {
  FullListener target;
  if (!target.full) GTEST_SKIP() << "this kernel queued every connection";
  clock_.SetScale(1000);  // 30 s of clock time in about 30 ms
  net::UniqueFd fd = net::OpenSocket(SOCK_STREAM, false);
  auto start = RealClock::now();
  EXPECT_FALSE(
      net::ConnectWithDeadline(fd.Get(), Loopback(target.listener.port), net::Deadline::OnClock(clock_, 30000)));
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_LT(RealClock::now() - start, Ms(5000));

  clock_.SetScale(0);  // the clock stands: only the flag can end this wait
  std::atomic<bool> keepRunning{true};
  // The waiter's id is taken in the capture, which runs on the test's thread; inside the body it
  // would name the stopper. The flag is cleared after waiting for that thread to sit in poll or
  // ppoll, so the stop is aimed at a wait already under way.
  std::thread stopper([&, waiter = testsupport::CurrentThreadId()] {
    testsupport::WaitUntilInSyscall(::getpid(), waiter, {SYS_poll, SYS_ppoll});
    keepRunning = false;
  });
  fd = net::OpenSocket(SOCK_STREAM, true);
  start = RealClock::now();
  EXPECT_FALSE(
      net::ConnectWithDeadline(fd.Get(), Loopback(target.listener.port), net::Deadline::Never(), &keepRunning));
  EXPECT_EQ(errno, ECANCELED);
  stopper.join();
  EXPECT_LT(RealClock::now() - start, Ms(5000));
  EXPECT_EQ(::fcntl(fd.Get(), F_GETFL) & O_NONBLOCK, 0) << "blocking again after the wait";
}

TEST_F(NetIoTest, SendAllDeliversEveryByteToASlowReader) {
  Pair pair;
  // With a small send buffer the 256 KiB do not fit at once, so SendAll has to send in parts and
  // wait for the reader.
  int small = 4096;
  ::setsockopt(pair.client.Get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  std::string sent(256 << 10, '\0');
  // i / 7 breaks the 256-byte period of i * 131, so a lost or repeated piece shows up in the
  // comparison.
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 131 + i / 7);

  std::string received;
  std::thread reader([&] {
    char piece[97];
    for (;;) {
      const ssize_t n = ::recv(pair.server.Get(), piece, sizeof piece, 0);
      if (n <= 0) return;
      received.append(piece, static_cast<size_t>(n));
    }
  });
  EXPECT_TRUE(net::SendAll(pair.client.Get(), sent.data(), sent.size(), net::Deadline::RealTime(60000)));
  ::shutdown(pair.client.Get(), SHUT_WR);
  // The reader returns when recv gives 0, which the shutdown above brings about; without it this
  // join would not return.
  reader.join();
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent);
}

TEST_F(NetIoTest, SendAllStopsAtTheDeadlineWhenNobodyReads) {
  Pair pair;
  clock_.SetScale(1000);
  const std::string block(8 << 20, 'x');  // far more than both socket buffers hold
  const auto start = RealClock::now();
  // False does not mean that nothing went out: the socket buffers take part of the block before
  // the sending stalls.
  EXPECT_FALSE(net::SendAll(pair.client.Get(), block.data(), block.size(), net::Deadline::OnClock(clock_, 10000)));
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_LT(RealClock::now() - start, Ms(5000));
}

TEST_F(NetIoTest, ReceiveReturnsWhatArrivedThenTimesOutThenSeesTheClose) {
  Pair pair;
  // Three kinds of result are told apart here: a count, even a short one (3 of 100 bytes), -1 with
  // errno for a deadline or a stop, and 0 for a peer that closed.
  ASSERT_EQ(::send(pair.server.Get(), "abc", 3, 0), 3);
  char buffer[100];
  ASSERT_EQ(net::ReceiveWithDeadline(pair.client.Get(), buffer, sizeof buffer, net::Deadline::RealTime(5000)), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");

  clock_.SetScale(1000);
  const auto start = RealClock::now();
  EXPECT_EQ(net::ReceiveWithDeadline(pair.client.Get(), buffer, sizeof buffer, net::Deadline::OnClock(clock_, 10000)),
            -1);
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_LT(RealClock::now() - start, Ms(5000));

  // The flag is false from the start and the deadline never comes, so the flag alone can end this
  // call.
  std::atomic<bool> keepRunning{false};
  EXPECT_EQ(net::ReceiveWithDeadline(pair.client.Get(), buffer, sizeof buffer, net::Deadline::Never(), &keepRunning),
            -1);
  EXPECT_EQ(errno, ECANCELED);

  pair.server.Close();
  EXPECT_EQ(net::ReceiveWithDeadline(pair.client.Get(), buffer, sizeof buffer, net::Deadline::RealTime(5000)), 0);
}

TEST_F(NetIoTest, AFrozenWaitEndsPromptlyWhenStopped) {
  Pair pair;
  clock_.SetScale(0);
  std::atomic<bool> keepRunning{true};
  std::atomic<bool> stopped{false};
  RealClock::time_point stopTime;
  std::thread stopper([&, waiter = testsupport::CurrentThreadId()] {
    // Stops the wait once it is under way.
    testsupport::WaitUntilInSyscall(::getpid(), waiter, {SYS_poll, SYS_ppoll});
    // stopTime and stopped are set before keepRunning, which ends the wait; in another order the
    // test could find stopped still false.
    stopTime = RealClock::now();
    stopped = true;
    keepRunning = false;
  });
  // A stopped wait returns 0, and the standing clock keeps the 1000 ms deadline from being
  // reached.
  EXPECT_EQ(net::WaitReady(pair.client.Get(), POLLIN, net::Deadline::OnClock(clock_, 1000), &keepRunning), 0);
  // Taken before the join, so the time the stopper needs to finish is not measured.
  const auto end = RealClock::now();
  EXPECT_TRUE(stopped) << "the wait ended before it was stopped";
  stopper.join();
  EXPECT_LT(end - stopTime, Ms(2000));
}

}  // namespace

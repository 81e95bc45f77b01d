// The bridge's link: connecting, the first frame, frame lengths at and past their bound, and
// stopping with reads pending.

#include "bridge/bridge_connection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/free_port.h"
#include "tests/support/thread_state.h"
#include "platform/clock.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::WaitUntil;

// The link's clock, made before the link that refers to it.
struct LinkClock {
  platform::Clock clock;
};

// A link that records its events and the frames it receives.
class RecordingLink : private LinkClock, public BridgeConnection {
 public:
  // Bases are built in the order listed, so the clock in the first base exists before
  // BridgeConnection gets it. As a member of this class it would be built too late.
  RecordingLink() : BridgeConnection(LinkClock::clock) {}
  // Stops the link while the mutex and vectors that OnEvent uses still exist; they are gone by the
  // time the base destructor runs.
  ~RecordingLink() override { Stop(); }

  // Takes out frames until PopFrame gives false, so the result does not depend on one event
  // standing for exactly one frame. The event and its frames are stored under one lock, so a test
  // that sees the event in Events also finds those frames in Frames.
  int OnEvent(int code, int argument) override {
    std::lock_guard<std::mutex> guard(mutex_);
    events_.push_back(code);
    std::string payload;
    while (code == kEventFrameQueued && PopFrame(payload)) frames_.push_back(std::move(payload));
    return 0;
  }
  std::vector<int> Events() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return events_;
  }
  std::vector<std::string> Frames() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return frames_;
  }
  // Events takes the lock itself, so this must not be called with mutex_ held.
  bool Failed() const {
    for (int e : Events())
      if (e == kEventFailed) return true;
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<int> events_;
  std::vector<std::string> frames_;
};

// The service's end: a loopback listener that takes one connection.
class Peer {
 public:
  // Binding to port 0 lets the system pick a free port, which getsockname then reads back. The
  // socket listens from here on, so a link can connect before Accept is called.
  Peer() : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address = testsupport::LoopbackAddress(0);
    socklen_t size = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener_, 4);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~Peer() {
    if (link_ >= 0) ::close(link_);
    ::close(listener_);
  }
  sockaddr_in address() const { return testsupport::LoopbackAddress(port_); }
  // Gives up after five seconds, so a link that never connects fails the test and does not hang
  // it.
  bool Accept() {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1) return false;
    link_ = ::accept(listener_, nullptr, nullptr);
    return link_ >= 0;
  }
  // Repeats because send may take only part of a large frame. MSG_NOSIGNAL turns a link that has
  // already closed into an error return, where SIGPIPE would end the test program.
  void Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(link_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }
  // Returns fewer bytes than asked when the link closes or stays quiet for five seconds, so the
  // caller's comparison shows what did arrive. It never takes more than count, leaving later bytes
  // in the socket.
  std::string Receive(size_t count) {
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < count) {
      pollfd p{link_, POLLIN, 0};
      if (::poll(&p, 1, 5000) != 1) break;
      const ssize_t n = ::recv(link_, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
  }

 private:
  int listener_;
  int link_ = -1;
  uint16_t port_ = 0;
};

// The length word that goes before each frame, lowest byte first: 260 becomes the bytes 4, 1, 0,
// 0.
std::string Word(uint32_t n) {
  return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 24)};
}

class BridgeConnectionTest : public ::testing::Test {
 protected:
  void Connect(const std::string& firstFrame = "") {
    link_.StartConnect(peer_.address(), firstFrame);
    ASSERT_TRUE(peer_.Accept());
    ASSERT_TRUE(WaitUntil([&] { return !link_.Events().empty(); }));
    ASSERT_EQ(link_.Events().front(), BridgeConnection::kEventConnected);
  }

  // Declared before the link and so destroyed after it: the link stops while the peer's sockets
  // are still open.
  Peer peer_;
  RecordingLink link_;
};

TEST_F(BridgeConnectionTest, TheFirstFrameGoesBeforeAnyOther) {
  EXPECT_FALSE(link_.WriteFrame("early")) << "nothing is written before the link is up";
  Connect("cookie");
  EXPECT_TRUE(link_.IsOpen());
  EXPECT_TRUE(link_.WriteFrame(std::string("cmd\0", 4)));
  // Each length counts its payload only, not its own four bytes, and the zero byte ending "cmd" is
  // part of the payload. "cookie" must come first, which also shows that the refused "early" was
  // not kept for later.
  EXPECT_EQ(peer_.Receive(4 + 6 + 4 + 4), Word(6) + "cookie" + Word(4) + std::string("cmd\0", 4));
}

TEST_F(BridgeConnectionTest, FramesUpToTheBoundAreRead) {
  Connect();
  const std::string largest(BridgeConnection::kMaxFrameLength, 'x');
  peer_.Send(Word(3) + "abc");
  // The length word in two pieces.
  peer_.Send(std::string(1, '\x02'));
  ASSERT_TRUE(testsupport::WaitUntilIdle()) << "the link has read the first piece and waits for more";
  // With the byte 2 already sent, the length word reads 2, 0, 0, 0, which makes "de" a whole
  // frame.
  peer_.Send(std::string(3, '\0') + "de");
  peer_.Send(Word(BridgeConnection::kMaxFrameLength) + largest);
  // Two frames and the head of a third in one write, its rest in the next.
  peer_.Send(Word(1) + "f" + Word(2) + "gh" + Word(3) + "i");
  // The five are "abc", "de", the largest, "f" and "gh". The third frame of the last write has
  // only one of its three bytes so far and must not be handed over yet.
  ASSERT_TRUE(WaitUntil([&] { return link_.Frames().size() == 5; }));
  peer_.Send("jk");
  ASSERT_TRUE(WaitUntil([&] { return link_.Frames().size() == 6; }));
  const std::vector<std::string> frames = link_.Frames();
  EXPECT_EQ(frames[0], "abc");
  EXPECT_EQ(frames[1], "de");
  EXPECT_EQ(frames[2].size(), largest.size());
  EXPECT_EQ(frames[3], "f");
  EXPECT_EQ(frames[4], "gh");
  EXPECT_EQ(frames[5], "ijk");
  EXPECT_FALSE(link_.Failed());
}

TEST_F(BridgeConnectionTest, ALengthPastTheBoundFailsTheLink) {
  Connect();
  // Only one byte of payload follows, so the link has to fail on the length alone, without waiting
  // for the rest.
  peer_.Send(Word(BridgeConnection::kMaxFrameLength + 1) + "x");
  ASSERT_TRUE(WaitUntil([&] { return link_.Failed(); }));
  EXPECT_TRUE(link_.Frames().empty());
}

TEST_F(BridgeConnectionTest, ALengthOfZeroFailsTheLink) {
  Connect();
  // A good frame follows the zero length. It must not be received: the link ends there and does
  // not skip to the next frame.
  peer_.Send(Word(0) + Word(1) + "x");
  ASSERT_TRUE(WaitUntil([&] { return link_.Failed(); }));
  EXPECT_TRUE(link_.Frames().empty());
}

TEST_F(BridgeConnectionTest, StopEndsAPendingReadAtOnce) {
  Connect();
  // The peer has sent nothing, so the link has no data to wake it; Stop must end the wait itself.
  const auto before = std::chrono::steady_clock::now();
  link_.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_FALSE(link_.WriteFrame("late"));
}

TEST(BridgeConnectionAloneTest, AClosedPortFailsOnceWithoutThreads) {
  RecordingLink link;
  link.StartConnect(testsupport::LoopbackAddress(testsupport::FreePort(SOCK_STREAM)), "cookie");
  ASSERT_TRUE(WaitUntil([&] { return link.Failed(); }));
  // Stopping after the failure must add no second event, which the exact comparison below checks.
  link.Stop();
  EXPECT_EQ(link.Events(), std::vector<int>{BridgeConnection::kEventFailed});
  EXPECT_FALSE(link.IsOpen());
}

}  // namespace

#include "service/messages/framed_connection.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "service/messages/length_frame.h"
#include "tests/service/socket_test_util.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

using sockettest::Await;
using testsupport::WaitUntil;

// Records every event it is given. Like every owner it stops the connection before its own
// members go, since the connection's threads call OnEvent.
class RecordingConnection : public FramedConnection {
 public:
  explicit RecordingConnection(platform::Clock& clock) : FramedConnection(clock) {}
  ~RecordingConnection() override { Stop(); }

  int OnEvent(int code) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(code);
    }
    changed_.notify_all();
    return 0;
  }

  // Waits (bounded) until code was raised count times.
  bool WaitFor(int code, size_t count = 1) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, sockettest::kBound, [&] { return CountLocked(code) >= count; });
  }
  size_t Count(int code) {
    std::lock_guard<std::mutex> lock(mutex_);
    return CountLocked(code);
  }
  std::vector<int> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

 private:
  size_t CountLocked(int code) const { return static_cast<size_t>(std::count(events_.begin(), events_.end(), code)); }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> events_;
};

NetAddress Loopback(uint16_t port) { return NetAddress::SetHostOrder(0x7F000001, port); }

std::unique_ptr<char[]> Bytes(const std::string& text) {
  auto buffer = std::make_unique<char[]>(text.size());
  std::memcpy(buffer.get(), text.data(), text.size());
  return buffer;
}

uint16_t ClosedPort() {
  platform::Clock clock;
  auto listener = sockettest::Listener(clock);
  return sockettest::PortOf(*listener);
}

class FramedConnectionTest : public sockettest::ClockTest {
 protected:
  // A framed connection listening on loopback with a raw socket connected to it.
  void AcceptRawPeer() {
    ASSERT_TRUE(server_.StartListen(0, "127.0.0.1"));
    ASSERT_NE(server_.ListenPort(), 0);
    raw_ = sockettest::ConnectTo(clock(), server_.ListenPort());
    raw_->SetTimeout(2000);
    ASSERT_TRUE(server_.WaitFor(FramedConnection::kAccepted));
  }

  testsupport::TempDir dir_;  // the files that file frames send
  RecordingConnection server_{clock()};
  std::unique_ptr<NetSocket> raw_;
};

TEST_F(FramedConnectionTest, ConnectAndAcceptCarryFramesBothWays) {
  RecordingConnection client{clock()};
  ASSERT_TRUE(server_.StartListen(0, "127.0.0.1"));
  ASSERT_TRUE(client.Connect(Loopback(server_.ListenPort()), 0));
  ASSERT_TRUE(client.WaitFor(FramedConnection::kConnected));
  ASSERT_TRUE(server_.WaitFor(FramedConnection::kAccepted));
  EXPECT_TRUE(client.IsLinkUp());
  EXPECT_TRUE(server_.IsLinkUp());
  EXPECT_EQ(server_.Socket().GetPeerName().HostPort(), client.Socket().GetSockName().HostPort());

  const std::string hello("hello", 6);  // text frames carry their zero byte
  client.QueueSend(Bytes(hello), 6);
  ASSERT_TRUE(server_.WaitFor(FramedConnection::kFrameQueued));
  std::unique_ptr<char[]> frame;
  ASSERT_EQ(server_.PopMessage(frame), 6u);
  EXPECT_STREQ(frame.get(), "hello");

  server_.QueueSend(Bytes("one"), 3);
  server_.QueueSend(Bytes("two!"), 4);
  ASSERT_TRUE(client.WaitFor(FramedConnection::kFrameQueued, 2));
  ASSERT_EQ(client.PopMessage(frame), 3u);
  EXPECT_EQ(std::string(frame.get(), 3), "one");
  ASSERT_EQ(client.PopMessage(frame), 4u);
  EXPECT_EQ(std::string(frame.get(), 4), "two!");
  EXPECT_EQ(client.PopMessage(frame), 0u);

  client.Stop();
  server_.Stop();
}

TEST_F(FramedConnectionTest, LargestFrameIsQueuedAndOneLargerEndsTheReader) {
  AcceptRawPeer();
  std::vector<char> payload(kMaxFrameLength + 4);
  payload[0] = 0x00, payload[1] = 0x00, payload[2] = 0x00, payload[3] = 0x01;  // 0x1000000
  payload[4] = 'A';
  payload.back() = 'Z';
  ASSERT_EQ(raw_->SendAll(payload.data(), static_cast<int>(payload.size())), static_cast<int>(payload.size()));
  ASSERT_TRUE(server_.WaitFor(FramedConnection::kFrameQueued));
  std::unique_ptr<char[]> frame;
  ASSERT_EQ(server_.PopMessage(frame), kMaxFrameLength);
  EXPECT_EQ(frame[0], 'A');
  EXPECT_EQ(frame[kMaxFrameLength - 1], 'Z');

  const unsigned char tooLong[4] = {0x01, 0x00, 0x00, 0x01};  // 0x1000001, no payload follows
  ASSERT_EQ(raw_->SendAll(tooLong, 4), 4);
  ASSERT_TRUE(server_.WaitFor(FramedConnection::kError));
  server_.Stop();
  EXPECT_EQ(server_.Count(FramedConnection::kError), 1u);
  EXPECT_EQ(server_.ErrorText(), "ThreadRead");
  EXPECT_EQ(server_.IncomingCount(), 0u);
}

TEST_F(FramedConnectionTest, ReaderEndingInputs) {
  struct Case {
    const char* name;
    std::string bytes;
    bool closeAfter;
  };
  const Case cases[] = {
      {"zero-length frame", std::string("\0\0\0\0", 4), false},
      {"negative length", std::string("\xff\xff\xff\xff", 4), false},
      {"peer closes mid-payload",
       std::string("\x0a\0\0\0"
                   "12345",
                   9),
       true},
      {"peer closes between frames",
       std::string("\x01\0\0\0"
                   "x",
                   5),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingConnection server{clock()};
    ASSERT_TRUE(server.StartListen(0, "127.0.0.1"));
    auto raw = sockettest::ConnectTo(clock(), server.ListenPort());
    ASSERT_TRUE(server.WaitFor(FramedConnection::kAccepted));
    ASSERT_EQ(raw->SendAll(c.bytes.data(), static_cast<int>(c.bytes.size())), static_cast<int>(c.bytes.size()));
    if (c.closeAfter) raw->Close();
    ASSERT_TRUE(server.WaitFor(FramedConnection::kError));
    server.Stop();
    EXPECT_EQ(server.Count(FramedConnection::kError), 1u);
    EXPECT_EQ(server.ErrorText(), "ThreadRead");
  }
}

TEST_F(FramedConnectionTest, ConnectToAClosedPortRaisesOneConnectFailedAndStartsNoReader) {
  RecordingConnection client{clock()};
  ASSERT_TRUE(client.Connect(Loopback(ClosedPort()), 0));
  ASSERT_TRUE(client.WaitFor(FramedConnection::kConnectFailed));
  EXPECT_FALSE(client.IsLinkUp());
  EXPECT_EQ(client.ErrorText(), "ThreadConnect");
  client.QueueSend(Bytes("never sent"), 10);
  client.Stop();
  EXPECT_EQ(client.Events(), std::vector<int>{FramedConnection::kConnectFailed});
  EXPECT_EQ(client.OutgoingCount(), 0u);
}

TEST_F(FramedConnectionTest, ConnectFromAGivenLocalPort) {
  const uint16_t localPort = ClosedPort();
  RecordingConnection client{clock()};
  ASSERT_TRUE(server_.StartListen(0, "127.0.0.1"));
  ASSERT_TRUE(client.Connect(Loopback(server_.ListenPort()), localPort));
  ASSERT_TRUE(client.WaitFor(FramedConnection::kConnected));
  ASSERT_TRUE(server_.WaitFor(FramedConnection::kAccepted));
  EXPECT_EQ(server_.Socket().GetPeerName().HostPort(), localPort);
  client.Stop();
}

TEST_F(FramedConnectionTest, ReaderAndWriterFailingTogetherRaiseOneEvent) {
  AcceptRawPeer();
  // The raw peer never reads, so the writer stays inside this frame until the link breaks.
  server_.QueueSend(std::make_unique<char[]>(kMaxFrameLength), kMaxFrameLength);
  ASSERT_TRUE(WaitUntil([&] { return server_.OutgoingCount() == 0; }));
  sockettest::CloseWithReset(*raw_);
  ASSERT_TRUE(server_.WaitFor(FramedConnection::kError));
  server_.Stop();  // both threads have ended through their failure paths once this returns
  EXPECT_EQ(server_.Count(FramedConnection::kError), 1u);
  const std::string first = server_.ErrorText();
  EXPECT_TRUE(first == "ThreadRead" || first == "ThreadWrite") << first;
}

TEST_F(FramedConnectionTest, StopWithFramesQueuedBothWaysFreesThemAndJoinsEveryThread) {
  AcceptRawPeer();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(WriteFrame(*raw_, "in", 2), 2);
  ASSERT_TRUE(server_.WaitFor(FramedConnection::kFrameQueued, 3));
  server_.QueueSend(std::make_unique<char[]>(kMaxFrameLength), kMaxFrameLength);
  ASSERT_TRUE(WaitUntil([&] { return server_.OutgoingCount() == 0; }));
  for (int i = 0; i < 4; ++i) server_.QueueSend(Bytes("out"), 3);
  EXPECT_EQ(server_.IncomingCount(), 3u);
  EXPECT_EQ(server_.OutgoingCount(), 4u);

  clock().SetScale(0);  // no time-out expires: Stop must not depend on one
  auto stop = std::async(std::launch::async, [&] {
    server_.Stop();
    return true;
  });
  EXPECT_TRUE(Await(stop));
  EXPECT_EQ(server_.IncomingCount(), 0u);
  EXPECT_EQ(server_.OutgoingCount(), 0u);
  EXPECT_FALSE(server_.IsLinkUp());
  EXPECT_FALSE(server_.Socket().IsValid());
  EXPECT_FALSE(server_.StartThreads()) << "a stopped connection stays stopped";
  EXPECT_FALSE(server_.Connect(Loopback(1), 0));
}

TEST_F(FramedConnectionTest, StopEndsAListenThatNoPeerReached) {
  ASSERT_TRUE(server_.StartListen(0, "127.0.0.1"));
  const uint16_t port = server_.ListenPort();
  clock().SetScale(0);
  auto stop = std::async(std::launch::async, [&] {
    server_.Stop();
    return true;
  });
  EXPECT_TRUE(Await(stop));
  NetSocket late(clock());
  ASSERT_TRUE(late.CreateTcp());
  EXPECT_EQ(late.ConnectTo("127.0.0.1", port), -1);
  EXPECT_TRUE(server_.Events().empty());
}

TEST_F(FramedConnectionTest, AcceptsTheFirstPeerOnly) {
  AcceptRawPeer();
  NetSocket second(clock());
  ASSERT_TRUE(second.CreateTcp());
  EXPECT_EQ(second.ConnectTo("127.0.0.1", server_.ListenPort()), -1);
  EXPECT_EQ(errno, ECONNREFUSED);
  server_.Stop();
  EXPECT_EQ(server_.Count(FramedConnection::kAccepted), 1u);
}

TEST_F(FramedConnectionTest, StartListenBindsTheGivenAddressAndReportsFailure) {
  ASSERT_TRUE(server_.StartListen(0, "127.0.0.1"));
  EXPECT_EQ(server_.Socket().GetSockName().HostIp(), 0x7F000001u);

  RecordingConnection taken{clock()};
  EXPECT_FALSE(taken.StartListen(server_.ListenPort(), "127.0.0.1")) << "port already listened on";
  RecordingConnection badAddress{clock()};
  EXPECT_FALSE(badAddress.StartListen(0, "not an address"));
  server_.Stop();
}

TEST_F(FramedConnectionTest, QueueSendLimitedKeepsTheRateWindowOnTheClock) {
  clock().Reset();
  clock().SetScale(0);
  RecordingConnection connection{clock()};  // never linked: frames only queue up
  connection.SetSendLimit(100);
  connection.QueueSendLimited(Bytes(std::string(50, 'a')), 50);  // under the limit: no sleep

  auto limited = std::async(std::launch::async, [&] {
    connection.QueueSendLimited(Bytes(std::string(200, 'b')), 200);  // 250 bytes in the first second
    return true;
  });
  EXPECT_EQ(limited.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "sleeps 250 / 100 = 2 s";
  clock().Step(1000);
  EXPECT_EQ(limited.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  clock().Step(1000);
  EXPECT_TRUE(Await(limited));

  clock().Step(8000);  // 10 s after the window began: the next frame closes it
  connection.QueueSendLimited(Bytes(std::string(50, 'c')), 50);
  EXPECT_EQ(connection.SendRate(), 30u);  // 300 bytes over 10 s
  EXPECT_EQ(connection.SendBytes(), 0u);

  connection.QueueSend(Bytes(std::string(1000, 'd')), 1000);  // never sleeps, whatever the limit
  EXPECT_EQ(connection.SendBytes(), 1000u);
  connection.SetSendLimit(0);  // 0 is no limit, not a division by zero
  connection.QueueSendLimited(std::make_unique<char[]>(1 << 20), 1 << 20);
  connection.QueueSendLimited(nullptr, 0);
  connection.QueueSend(nullptr, 5);  // no buffer: refused, not queued
  EXPECT_EQ(connection.OutgoingCount(), 5u);
  connection.Stop();
}

// The bytes a file frame puts on the wire, read back by the raw peer: one length frame.
std::string ReadRawFrame(NetSocket& raw) {
  std::unique_ptr<char[]> payload;
  const int length = ReadFrame(raw, payload);
  return length > 0 ? std::string(payload.get(), static_cast<size_t>(length)) : std::string();
}

// A file frame is the same bytes on the wire as the frame built in a buffer: the head, the file's
// bytes and the zeros behind them; frames keep their order with those the writer sends.
TEST_F(FramedConnectionTest, AFileFrameCarriesItsHeadTheFileBytesAndZerosInOrder) {
  AcceptRawPeer();
  const std::string file = std::string(200000, 'x') + "tail of the file";
  const std::string path = dir_ / "file.bin";
  { std::ofstream(path, std::ios::binary) << file; }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct Case {
    uint64_t offset;
    uint32_t count;
    uint32_t zeros;
  };
  const Case cases[] = {{0, 60000, 4}, {60000, 60000, 4}, {199990, 26, 70000}, {5, 0, 9}, {0, 200016, 0}};
  server_.QueueSend(Bytes("before"), 6);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string head = "head-" + std::to_string(i);
    ASSERT_TRUE(server_.SendFileFrameLimited(head.data(), static_cast<uint32_t>(head.size()), fd, cases[i].offset,
                                             cases[i].count, cases[i].zeros, i + 1 < std::size(cases)));
  }
  server_.SendNowOrQueue(Bytes("after"), 5);
  EXPECT_EQ(ReadRawFrame(*raw_), "before");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const std::string expected =
        "head-" + std::to_string(i) + file.substr(cases[i].offset, cases[i].count) + std::string(cases[i].zeros, '\0');
    EXPECT_EQ(ReadRawFrame(*raw_), expected);
  }
  EXPECT_EQ(ReadRawFrame(*raw_), "after");
  ::close(fd);
  EXPECT_EQ(server_.Count(FramedConnection::kError), 0u);
  server_.Stop();
}

// A block's head waits in the socket for its body and its zeros for the next frame's head; the
// run's last frame must leave whole with nothing sent after it, or the downloader waits for ever.
TEST_F(FramedConnectionTest, TheLastFileFrameOfARunLeavesWholeWithNothingAfterIt) {
  AcceptRawPeer();
  const std::string file(50000, 'r');
  const std::string path = dir_ / "run.bin";
  { std::ofstream(path, std::ios::binary) << file; }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Small enough for the peer's receive buffer as it stands before the peer reads anything.
  struct Part {
    uint64_t offset;
    uint32_t count;
    uint32_t zeros;
  };
  const Part run[] = {{0, 20000, 4}, {20000, 20000, 4}, {40000, 10000, 10004}};
  size_t total = 0;
  for (size_t i = 0; i < std::size(run); ++i) {
    ASSERT_TRUE(server_.SendFileFrameLimited("block", 5, fd, run[i].offset, run[i].count, run[i].zeros,
                                             i + 1 < std::size(run)));
    total += 4 + 5 + run[i].count + run[i].zeros;
  }
  ::close(fd);
  ASSERT_TRUE(WaitUntil([&] {
    int ready = 0;
    return ::ioctl(raw_->Handle(), FIONREAD, &ready) == 0 && static_cast<size_t>(ready) == total;
  })) << "every byte of the run reached the peer";
  for (size_t i = 0; i < std::size(run); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ReadRawFrame(*raw_),
              "block" + file.substr(run[i].offset, run[i].count) + std::string(run[i].zeros, '\0'));
  }
  server_.Stop();
}

// A file that no longer holds the bytes a frame promised cuts the frame short: the link is shut
// down (its peer sees it end instead of a frame out of step) and its reader reports the failure.
TEST_F(FramedConnectionTest, AFileFrameTheFileCannotFillBreaksTheLink) {
  AcceptRawPeer();
  const std::string path = dir_ / "short.bin";
  { std::ofstream(path, std::ios::binary) << std::string(1000, 'y'); }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string head = "head";
  EXPECT_FALSE(server_.SendFileFrameLimited(head.data(), 4, fd, 0, 60000, 4, false));
  ::close(fd);
  std::string received;
  char buffer[4096];
  for (int n; (n = raw_->Receive(buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(n));
  EXPECT_EQ(received.size(), 4u + 4 + 1000) << "the length word, the head and what the file had";
  ASSERT_TRUE(server_.WaitFor(FramedConnection::kError));
  EXPECT_FALSE(server_.SendFileFrameLimited(head.data(), 4, fd, 0, 10, 0, false)) << "nothing more goes out";
  server_.Stop();
  EXPECT_EQ(server_.Count(FramedConnection::kError), 1u);
}

// Frames sent at once and frames queued for the writer, from several threads, reach the peer
// whole and, per thread, in the order they were sent.
TEST_F(FramedConnectionTest, FramesSentAtOnceAndQueuedKeepTheirOrder) {
  AcceptRawPeer();
  constexpr int kThreads = 3;
  constexpr int kFrames = 300;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < kFrames; ++i) {
        const std::string text =
            std::to_string(t) + ":" + std::to_string(i) + std::string(static_cast<size_t>(i * 37 % 5000), '.');
        if (i % 2 == 0) {
          server_.SendNowOrQueue(Bytes(text), static_cast<uint32_t>(text.size()));
        } else {
          server_.QueueSend(Bytes(text), static_cast<uint32_t>(text.size()));
        }
      }
    });
  }
  int next[kThreads] = {};
  for (int received = 0; received < kThreads * kFrames; ++received) {
    const std::string frame = ReadRawFrame(*raw_);
    ASSERT_FALSE(frame.empty());
    const int t = frame[0] - '0';
    ASSERT_TRUE(t >= 0 && t < kThreads) << frame.substr(0, 20);
    const int i = std::atoi(frame.c_str() + 2);
    ASSERT_EQ(i, next[t]) << "thread " << t;
    ASSERT_EQ(frame.size(), frame.find(':') + 1 + std::to_string(i).size() + static_cast<size_t>(i * 37 % 5000));
    ++next[t];
  }
  for (std::thread& sender : senders) sender.join();
  server_.Stop();
}

// With a pool, each frame is read into a buffer given back before: the pool's buffers serve frame
// after frame, and one longer than they are gets a buffer of its own.
TEST_F(FramedConnectionTest, APoolReadsFrameAfterFrameIntoTheBuffersGivenBack) {
  RecordingConnection server{clock()};
  server.UseFramePool(64, 2);
  ASSERT_TRUE(server.StartListen(0, "127.0.0.1"));
  auto raw = sockettest::ConnectTo(clock(), server.ListenPort());
  ASSERT_TRUE(server.WaitFor(FramedConnection::kAccepted));
  std::unique_ptr<char[]> frame;
  ASSERT_EQ(WriteFrame(*raw, "first", 5), 5);
  ASSERT_TRUE(server.WaitFor(FramedConnection::kFrameQueued, 1));
  ASSERT_EQ(server.PopMessage(frame), 5u);
  const char* reused = frame.get();
  server.Recycle(std::move(frame));
  ASSERT_EQ(WriteFrame(*raw, "second", 6), 6);
  ASSERT_TRUE(server.WaitFor(FramedConnection::kFrameQueued, 2));
  ASSERT_EQ(server.PopMessage(frame), 6u);
  EXPECT_EQ(frame.get(), reused);
  EXPECT_STREQ(frame.get(), "second");
  server.Recycle(std::move(frame));
  const std::string longer(100, 'L');
  ASSERT_EQ(WriteFrame(*raw, longer.data(), 100), 100);
  ASSERT_TRUE(server.WaitFor(FramedConnection::kFrameQueued, 3));
  ASSERT_EQ(server.PopMessage(frame), 100u);
  EXPECT_NE(frame.get(), reused);
  EXPECT_EQ(std::string(frame.get(), 100), longer);
  server.Stop();
}

TEST_F(FramedConnectionTest, PopMessageOnAnEmptyQueueLeavesTheBuffer) {
  RecordingConnection connection{clock()};
  auto keep = Bytes("kept");
  char* before = keep.get();
  EXPECT_EQ(connection.PopMessage(keep), 0u);
  EXPECT_EQ(keep.get(), before);
}

// Stops itself from its own event handler, which the connection must refuse.
class SelfStoppingConnection : public FramedConnection {
 public:
  explicit SelfStoppingConnection(platform::Clock& clock) : FramedConnection(clock) {}
  ~SelfStoppingConnection() override { Stop(); }

  int OnEvent(int code) override {
    Stop();
    handled = true;
    return 0;
  }
  std::atomic<bool> handled{false};
};

TEST(FramedConnectionDeathTest, StopFromOnEventIsAFault) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const uint16_t port = ClosedPort();
  EXPECT_DEBUG_DEATH(
      {
        platform::Clock clock;
        SelfStoppingConnection connection(clock);
        connection.Connect(Loopback(port), 0);
        WaitUntil([&] { return connection.handled.load(); });
        connection.Stop();
      },
      "own thread");
}

}  // namespace

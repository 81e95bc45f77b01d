/*
 * Drives the command client over real UDP sockets on loopback. Commands are queued in the client
 * and sent to a Peer once StartSender has its address; the Peer answers to the port that
 * ReceivePort reports after StartReceiver. Answers that pass the client's checks go to its message
 * sender, which is a Recorder in most tests and a real window message in the test of the process's
 * one client. Because answers arrive on another thread, tests wait for them with a time limit
 * instead of reading results at once.
 */
#include "ui/core/udp_command_client.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_messages.h"
#include "tests/support/free_port.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

using testsupport::LoopbackAddress;

// A UDP socket on a loopback port of its own, standing in for the search component.
class Peer {
 public:
  // Binding to port 0 lets the system pick a free port, and getsockname then reads which one it
  // was. Address() is useful only because of that second call.
  Peer() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address_;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &size);
  }
  ~Peer() { ::close(fd_); }

  const sockaddr_in& Address() const { return address_; }

  // The next datagram, or "<none>" when none comes.
  std::string Receive() {
    pollfd p{fd_, POLLIN, 0};
    // The time limit turns a datagram that never comes into a failed comparison instead of a test
    // that hangs.
    if (::poll(&p, 1, testsupport::kWaitBoundMs) != 1) return "<none>";
    // Larger than any UDP datagram can be, so recv never cuts one short.
    char buffer[70000];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    return n < 0 ? "<error>" : std::string(buffer, static_cast<size_t>(n));
  }
  void SendTo(uint16_t port, const std::string& text) {
    // Answers leave through the same bound socket that receives commands, so their source is the
    // address given to StartSender. The client compares the two, and a fresh socket here would
    // have its answers dropped.
    const sockaddr_in to = LoopbackAddress(port);
    ::sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

 private:
  int fd_ = -1;
  sockaddr_in address_{};
};

struct Delivery {
  uint32_t window;
  uint32_t message;
  std::string text;
};

// Records the window messages the client sends.
class Recorder {
 public:
  // The returned function keeps a pointer to this recorder, so the recorder must outlive the
  // client. The tests declare it first, which destroys it last.
  CUdpCommandClient::MessageSender Sender() {
    return [this](uint32_t window, uint32_t message, const std::string& text) {
      std::lock_guard<std::mutex> hold(mutex_);
      deliveries_.push_back({window, message, text});
      changed_.notify_all();
    };
  }
  // Waits for count deliveries and returns what came.
  std::vector<Delivery> WaitFor(size_t count) {
    // Returns when the time is up as well, perhaps with fewer deliveries than asked for, so
    // callers check the size before indexing. The result is a copy made under the lock.
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait_for(hold, std::chrono::milliseconds(testsupport::kWaitBoundMs),
                      [&] { return deliveries_.size() >= count; });
    return deliveries_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Delivery> deliveries_;
};

// The length is given because the text holds zero bytes: without it the string would end after the
// first two.
const std::string kHead("\xD4\xE5\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);

TEST(UdpCommandClientTest, GoldenDatagrams) {
  QueryRequest query;
  query.word = "ab";
  query.type = 2;
  query.ext = "mp3";
  query.window = 4660;
  EXPECT_EQ(CUdpCommandClient::QueryDatagram(query),
            kHead +
                "<COMMAND>9012</COMMAND>\n<HWND>4660</HWND>\n<QueryRequest><Word>ab</Word>\n<Type>2</Type>\n"
                "<Ext>mp3</Ext>\n</QueryRequest>\n");
  EXPECT_EQ(CUdpCommandClient::PathDatagram("/a b"), kHead + "<COMMAND>9014</COMMAND>\n<Path>/a b</Path>\n");
  EXPECT_EQ(CUdpCommandClient::PlainDatagram(), kHead + "<COMMAND>9015</COMMAND>\n");
}

TEST(UdpCommandClientTest, QueuedCommandsGoOutInOrder) {
  Peer peer;
  Recorder recorder;
  CUdpCommandClient client(recorder.Sender());
  QueryRequest query{"ab", 2, "mp3", 1};
  // The sender does not run yet, so the queue has to keep both commands, and their order, until
  // StartSender.
  client.SendQueryRequest(query);  // both queued before the send thread runs
  client.SendPathCommand("/x");
  ASSERT_TRUE(client.StartSender(peer.Address()));
  EXPECT_FALSE(client.StartSender(peer.Address()));
  EXPECT_EQ(peer.Receive(), CUdpCommandClient::QueryDatagram(query));
  EXPECT_EQ(peer.Receive(), CUdpCommandClient::PathDatagram("/x"));
  // By now the queue has been emptied, so this command shows that the running sender also picks up
  // later ones.
  client.SendPlainCommand();
  EXPECT_EQ(peer.Receive(), CUdpCommandClient::PlainDatagram());
}

TEST(UdpCommandClientTest, AnswersReachTheWindowAsTheirMessages) {
  Peer peer;
  Recorder recorder;
  CUdpCommandClient client(recorder.Sender());
  ASSERT_TRUE(client.StartSender(peer.Address()));
  ASSERT_TRUE(client.StartReceiver(LoopbackAddress(0)));
  EXPECT_FALSE(client.StartReceiver(LoopbackAddress(0)));
  const uint16_t port = client.ReceivePort();
  ASSERT_NE(port, 0);

  client.SetWindow(77);
  peer.SendTo(port, "<COMMAND>9999</COMMAND>\n");  // not an answer: ignored
  // 38 counts 33 bytes of answer, the zero byte and the four of "tail"; without the length the
  // string would stop at the zero and the cut would go untested.
  peer.SendTo(port, std::string("<COMMAND>9013</COMMAND>\n<X>2</X>\n\0tail", 38));
  peer.SendTo(port, "<COMMAND>9016</COMMAND>\n<R>3</R>\n");
  const std::vector<Delivery> got = recorder.WaitFor(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].window, 77u);
  EXPECT_EQ(got[0].message, kUdpAnswer9013Message);
  EXPECT_EQ(got[0].text, "<COMMAND>9013</COMMAND>\n<X>2</X>\n");  // up to the first zero byte
  EXPECT_EQ(got[1].message, kUdpAnswer9016Message);
  EXPECT_EQ(got[1].text, "<COMMAND>9016</COMMAND>\n<R>3</R>\n");
}

// The receiver listens on loopback only and takes answers only from the peer it sends to: any
// other sender, even on this machine, is ignored.
TEST(UdpCommandClientTest, AnswersFromAnyoneButThePeerAreDropped) {
  Peer peer;
  Peer stranger;
  Recorder recorder;
  CUdpCommandClient client(recorder.Sender());
  client.SetWindow(5);
  ASSERT_TRUE(client.StartSender(peer.Address()));
  sockaddr_in anyAddress = LoopbackAddress(0);
  // Asks for every interface on purpose, to show that the receiver narrows this to loopback.
  anyAddress.sin_addr.s_addr = htonl(INADDR_ANY);
  ASSERT_TRUE(client.StartReceiver(anyAddress));

  // The receiver holds 127.0.0.1 only: another loopback address can still take the same port,
  // which a receiver on 0.0.0.0 would refuse.
  const uint16_t port = client.ReceivePort();
  const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in other = LoopbackAddress(port);
  // A second loopback address; Linux takes the whole 127 block as local, so it can be bound
  // without any setup.
  other.sin_addr.s_addr = htonl(0x7F000002);
  EXPECT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&other), sizeof other), 0);
  ::close(probe);

  // The stranger's datagrams go before and between the real ones. If either were let through, it
  // would take one of the first two places and the comparisons below would fail.
  stranger.SendTo(port, "<COMMAND>9013</COMMAND>\n<Forged>1</Forged>\n");
  peer.SendTo(port, "<COMMAND>9016</COMMAND>\n<Real>1</Real>\n");
  stranger.SendTo(port, "<COMMAND>9016</COMMAND>\n<Forged>2</Forged>\n");
  peer.SendTo(port, "<COMMAND>9013</COMMAND>\n<Real>2</Real>\n");
  const std::vector<Delivery> got = recorder.WaitFor(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].text, "<COMMAND>9016</COMMAND>\n<Real>1</Real>\n");
  EXPECT_EQ(got[1].text, "<COMMAND>9013</COMMAND>\n<Real>2</Real>\n");
}

// The process's one client hands an answer to a window of this thread as its window message,
// the text behind lParam.
TEST(UdpCommandClientTest, TheProcessClientSendsAnswersAsWindowMessages) {
  // This client outlives the test, so whatever is started or set on it here has to be undone
  // before the end.
  CUdpCommandClient& client = CUdpCommandClient::GetInstance();
  EXPECT_EQ(&client, &CUdpCommandClient::GetInstance());
  std::vector<Delivery> got;
  const platform::HWND window =
      platform::CreateMessageReceiver([&got](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
        // The text is copied during the call, so nothing depends on the pointer in lParam
        // afterwards. The first field holds wParam here, not the window.
        got.push_back({static_cast<uint32_t>(wParam), message, *reinterpret_cast<const std::string*>(lParam)});
        return platform::LRESULT{0};
      });
  ASSERT_NE(window, 0u);
  Peer peer;
  ASSERT_TRUE(client.StartSender(peer.Address()));
  ASSERT_TRUE(client.StartReceiver(LoopbackAddress(0)));
  client.SetWindow(window);
  peer.SendTo(client.ReceivePort(), "<COMMAND>9013</COMMAND>\n<R>1</R>\n");
  // The handler runs only while this thread pumps its messages, so waiting without PumpMessages
  // would never see the answer. It also means got needs no lock.
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    platform::PumpMessages(10);
    return !got.empty();
  }));
  // The order matters: the window is taken from the client and both threads are stopped before it
  // is destroyed, so no late answer is sent to a window that is gone.
  client.SetWindow(0);
  client.StopReceiver();
  client.StopSender();
  platform::DestroyMessageReceiver(window);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, kUdpAnswer9013Message);
  EXPECT_EQ(got[0].window, 0u) << "wParam";
  EXPECT_EQ(got[0].text, "<COMMAND>9013</COMMAND>\n<R>1</R>\n");
}

TEST(UdpCommandClientTest, StopsPromptly) {
  Peer peer;
  Recorder recorder;
  auto client = std::make_unique<CUdpCommandClient>(recorder.Sender());
  ASSERT_TRUE(client->StartSender(peer.Address()));
  ASSERT_TRUE(client->StartReceiver(LoopbackAddress(0)));
  // Destroying the client before its threads block would prove little; once both are waiting, the
  // destructor has to wake them.
  ASSERT_TRUE(testsupport::WaitUntilIdle()) << "both threads wait";
  const auto start = std::chrono::steady_clock::now();
  client.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace

/*
 * Runs the socket class against real loopback connections while a test clock decides how fast its
 * time-outs pass. A large clock scale squeezes long waits into milliseconds, and a scale of 0
 * freezes them, so that only data or the stop flag can end them. Calls that must be seen waiting
 * run in std::async, and the test thread then sends data or sets the flag. Helpers build connected
 * pairs and listeners that share the fixture's clock.
 */
#include "service/messages/net_socket.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <string>

#include "tests/service/socket_test_util.h"

namespace {

using sockettest::Await;
using sockettest::ConnectedPair;

class NetSocketTest : public sockettest::ClockTest {};

TEST_F(NetSocketTest, SilentPeerFailsAfter101WaitsAndSleeps) {
  auto pair = ConnectedPair(clock());
  pair.server->SetTimeout(2000);
  clock().SetScale(2000);  // 404 s of clock time pass in about 0.2 s
  const int64_t start = clock().NowMs();
  char byte = 0;
  EXPECT_EQ(pair.server->Receive(&byte, 1), -1);
  const int64_t waited = clock().NowMs() - start;
  // Only a lower bound is checked, because a busy machine can let more clock time pass before the
  // call returns.
  EXPECT_GE(waited, 101 * (2000 + 2000)) << "101 waits of the time-out, each followed by a sleep";
}

TEST_F(NetSocketTest, StopFlagEndsAPendingWait) {
  auto pair = ConnectedPair(clock());
  pair.server->SetTimeout(2000);
  clock().SetScale(0);  // clock time stands still: only the stop flag can end the wait
  // The lambda uses pair by reference. That holds because the future is declared after pair, and
  // the future of std::async waits for its thread when destroyed.
  auto receive = std::async(std::launch::async, [&] {
    char byte = 0;
    return pair.server->Receive(&byte, 1);
  });
  // This wait is in real time, which the frozen clock does not affect. It shows that Receive is
  // still pending before the flag is set.
  EXPECT_EQ(receive.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  pair.server->SetStop();
  EXPECT_EQ(Await(receive), -1);
  EXPECT_TRUE(pair.server->IsStopped());
}

TEST_F(NetSocketTest, WaitingReceiveGetsDataThatArrivesLater) {
  auto pair = ConnectedPair(clock());
  pair.server->SetTimeout(2000);
  auto receive = std::async(std::launch::async, [&] {
    char bytes[8] = {};
    const int got = pair.server->ReceiveAll(bytes, 4);
    // A result of -1 becomes an empty string, since a negative length would convert to a huge
    // size.
    return std::string(bytes, got > 0 ? got : 0);
  });
  EXPECT_EQ(pair.client->SendAll("ab", 2), 2);
  // The four bytes come from two sends, so ReceiveAll has to go on after a short read of two.
  EXPECT_EQ(pair.client->SendAll("cd", 2), 2);
  EXPECT_EQ(Await(receive), "abcd");
}

TEST_F(NetSocketTest, ReceiveAllStopsWhenThePeerCloses) {
  auto pair = ConnectedPair(clock());
  pair.server->SetTimeout(2000);
  EXPECT_EQ(pair.client->SendAll("xy", 2), 2);
  // Bytes sent before an orderly close are still delivered, so the reader gets 2 and not an error.
  pair.client->Close();
  char bytes[4];
  EXPECT_EQ(pair.server->ReceiveAll(bytes, 4), 2);
}

TEST_F(NetSocketTest, ReadLine) {
  struct Case {
    std::string sent;
    bool closeAfter;
    int maximum;
    int expected;
  };
  const Case cases[] = {
      {"220 ready\r\nmore", false, 255, 11},  // stops after CR LF
      {"220 ready", true, 255, 9},            // peer closes before CR LF: the bytes read
      {"220 ready\r\n", false, 4, 4},         // the maximum ends the line
      {"x\r\n", false, 0, 0},
  };
  // Each case has its own connection, so bytes left unread, such as "more" after the 11 counted
  // ones, cannot reach the next case.
  for (const Case& c : cases) {
    auto pair = ConnectedPair(clock());
    pair.server->SetTimeout(2000);
    EXPECT_EQ(pair.client->SendAll(c.sent.data(), static_cast<int>(c.sent.size())), static_cast<int>(c.sent.size()));
    if (c.closeAfter) pair.client->Close();
    char line[256] = {};
    EXPECT_EQ(pair.server->ReadLine(line, c.maximum), c.expected) << c.sent;
    if (c.expected > 0) {
      EXPECT_EQ(std::string(line, c.expected), c.sent.substr(0, c.expected));
    }
  }
}

TEST_F(NetSocketTest, AcceptGivesABlockingSocketThatKnowsItsPeer) {
  auto listener = sockettest::Listener(clock());
  listener->SetTimeout(2000);
  // The kernel completes the handshake for a listening socket, so connecting before Accept does
  // not block this single thread.
  auto client = sockettest::ConnectTo(clock(), sockettest::PortOf(*listener));
  auto accepted = listener->Accept();
  ASSERT_NE(accepted, nullptr);
  EXPECT_TRUE(accepted->IsValid());
  EXPECT_TRUE(accepted->IsBlocking());
  // The listener's time-out of 2000 is not passed on to the accepted socket.
  EXPECT_EQ(accepted->Timeout(), 0);
  const NetAddress peer = accepted->GetPeerName();
  EXPECT_EQ(peer.HostIp(), 0x7F000001u);
  EXPECT_EQ(peer.HostPort(), client->GetSockName().HostPort());
}

TEST_F(NetSocketTest, StopEndsAnAcceptWait) {
  auto listener = sockettest::Listener(clock());
  listener->SetTimeout(2000);
  clock().SetScale(0);
  auto accept = std::async(std::launch::async, [&] { return listener->Accept() == nullptr; });
  // The flag may be set before or during the wait in Accept; both orders must give nullptr.
  listener->SetStop();
  EXPECT_TRUE(Await(accept));
}

TEST_F(NetSocketTest, ConnectToAClosedPortFailsInBothModes) {
  uint16_t closedPort = 0;
  {
    // The listener lives only in this block. Its port number is kept, and nothing listens there by
    // the time of the connects.
    auto listener = sockettest::Listener(clock());
    closedPort = sockettest::PortOf(*listener);
  }
  NetSocket blocking(clock());
  ASSERT_TRUE(blocking.CreateTcp());
  EXPECT_EQ(blocking.ConnectTo("127.0.0.1", closedPort), -1);
  // This check must directly follow the connect, as a later library call may change errno.
  EXPECT_EQ(errno, ECONNREFUSED);

  NetSocket waiting(clock());
  ASSERT_TRUE(waiting.CreateTcp());
  waiting.SetTimeout(2000);
  EXPECT_EQ(waiting.SetBuffers(false), 0);
  EXPECT_EQ(waiting.ConnectTo("127.0.0.1", closedPort), -1);
}

TEST_F(NetSocketTest, NonBlockingConnectSucceedsWithinTheWait) {
  auto listener = sockettest::Listener(clock());
  NetSocket client(clock());
  ASSERT_TRUE(client.CreateTcp());
  client.SetTimeout(2000);
  EXPECT_EQ(client.SetBuffers(false), 0);
  EXPECT_EQ(client.ConnectAddress(NetAddress::SetHostOrder(0x7F000001, sockettest::PortOf(*listener))), 0);
}

TEST_F(NetSocketTest, OperationsOnAnEmptySocketFailWithoutWaiting) {
  NetSocket empty(clock());
  empty.SetTimeout(2000);
  clock().SetScale(0);  // a wait would never end
  char byte = 0;
  EXPECT_EQ(empty.Receive(&byte, 1), -1);
  EXPECT_EQ(empty.Send(&byte, 1), -1);
  EXPECT_EQ(empty.Accept(), nullptr);
  EXPECT_EQ(empty.GetPeerName(), NetAddress{});
  EXPECT_EQ(empty.Close(), 0);
}

TEST_F(NetSocketTest, DatagramsBothWays) {
  NetSocket a(clock());
  NetSocket b(clock());
  ASSERT_TRUE(a.CreateUdp());
  ASSERT_TRUE(b.CreateUdp());
  // Port 0 lets the system pick a free port, so GetSockName can give the real one only after the
  // bind.
  ASSERT_EQ(a.Bind(0, "127.0.0.1"), 0);
  ASSERT_EQ(b.Bind(0, "127.0.0.1"), 0);
  a.SetTimeout(2000);
  b.SetTimeout(2000);
  const NetAddress toB = NetAddress::SetHostOrder(0x7F000001, b.GetSockName().HostPort());
  EXPECT_EQ(a.SendTo("hello", 5, toB), 5);
  char buffer[16] = {};
  NetAddress from;
  EXPECT_EQ(b.RecvFrom(buffer, sizeof(buffer), from), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(from.HostPort(), a.GetSockName().HostPort());

  clock().SetScale(1000);
  // Unlike Receive, RecvFrom does not repeat its wait. At scale 1000 the 2000 ms pass in about 2
  // ms.
  EXPECT_EQ(b.RecvFrom(buffer, sizeof(buffer), from), -1) << "one wait, then -1";
}

TEST_F(NetSocketTest, SendToAPeerThatResetDoesNotKillTheProcess) {
  auto pair = ConnectedPair(clock());
  sockettest::CloseWithReset(*pair.client);
  pair.server->SetTimeout(2000);
  std::string block(65536, 'z');
  // Starts positive so that the loop is entered. Early sends may still succeed, so it tries up to
  // 100 blocks until one fails. By default a write to a reset connection raises SIGPIPE, which
  // would end the process before -1 could be seen.
  int result = 1;
  for (int i = 0; i < 100 && result > 0; ++i) result = pair.server->Send(block.data(), static_cast<int>(block.size()));
  EXPECT_EQ(result, -1);
}

}  // namespace

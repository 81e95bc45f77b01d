/*
 * Checks that a stream takes over a connected socket and that TransferPBuf moves a buffer through
 * it, keeping the progress in the buffer's mark. The fixture connects over loopback and accepts
 * the other end, so that a test can watch both sides from one thread. In the calls to TransferPBuf
 * the third argument is 0 to send and 1 to receive, and the fourth is 1 for datagrams. It returns
 * 0 on success, -1 for bad arguments, -2 on timeout and -3 when the peer has closed.
 */
#include "service/messages/socket_stream.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstring>
#include <string>

#include "tests/service/socket_test_util.h"

namespace {

class SocketStreamTest : public sockettest::ClockTest {
 protected:
  void SetUp() override {
    listener_ = sockettest::Listener(clock());
    ASSERT_TRUE(fresh_.CreateTcp());
    stream_ =
        SocketStream::Connect(fresh_, NetAddress::SetHostOrder(0x7F000001, sockettest::PortOf(*listener_)), clock());
    ASSERT_NE(stream_, nullptr);
    // No second thread is needed: the kernel completes the connection from the listen queue before
    // Accept is called.
    peer_ = listener_->Accept();
    ASSERT_NE(peer_, nullptr);
  }

  std::unique_ptr<NetSocket> listener_;
  SocketHandle fresh_;
  std::unique_ptr<SocketStream> stream_;
  std::unique_ptr<NetSocket> peer_;
};

TEST_F(SocketStreamTest, ConnectHandsTheSocketToTheNewStream) {
  // The stream now owns the descriptor, and the emptied handle cannot close it a second time.
  EXPECT_EQ(fresh_.Socket(), -1);
  EXPECT_GE(stream_->Handle().Socket(), 0);
  EXPECT_TRUE(stream_->Handle().IsBlocking());
  EXPECT_EQ(stream_->WaitMs(), SocketStream::kDefaultWaitMs);
}

TEST_F(SocketStreamTest, TransferMovesTheMarkBothWays) {
  PBuf out(5);
  std::memcpy(out.data.data(), "hello", 5);
  // Sending starts at the mark, so only bytes 2 to 4, "llo", go out and the mark ends at 5.
  out.mark = 2;
  EXPECT_EQ(TransferPBuf(*stream_, out, 0, 0, nullptr), 0);
  EXPECT_EQ(out.mark, 5);
  char got[3] = {};
  ASSERT_EQ(peer_->ReceiveAll(got, 3), 3);
  EXPECT_EQ(std::string(got, 3), "llo");
  EXPECT_TRUE(stream_->Handle().IsBlocking()) << "the handle is blocking again afterwards";

  ASSERT_EQ(peer_->SendAll("abc", 3), 3);
  PBuf in(8);
  // Receiving ends with what has arrived: 3 bytes satisfy a buffer of 8.
  EXPECT_EQ(TransferPBuf(*stream_, in, 1, 0, nullptr), 0);
  EXPECT_EQ(in.mark, 3);
  EXPECT_EQ(std::string(in.data.data(), 3), "abc");
}

TEST_F(SocketStreamTest, TimeoutClosedPeerAndBadBuffers) {
  // The faster clock lets the stream's wait run out in a fraction of its nominal time.
  clock().SetScale(1000);
  PBuf in(8);
  EXPECT_EQ(TransferPBuf(*stream_, in, 1, 0, nullptr), -2) << "a silent peer times out";
  peer_->Close();
  EXPECT_EQ(TransferPBuf(*stream_, in, 1, 0, nullptr), -3) << "a closed peer moves nothing";
  EXPECT_EQ(in.mark, 0);

  PBuf bad(4);
  bad.len = 10;  // longer than the data it holds
  EXPECT_EQ(TransferPBuf(*stream_, bad, 0, 0, nullptr), -1);
  bad.len = 4;
  // A mark of 5 lies behind the length of 4.
  bad.mark = 5;
  EXPECT_EQ(TransferPBuf(*stream_, bad, 0, 0, nullptr), -1);
}

TEST(SocketStream, ConnectToAClosedPortKeepsTheHandle) {
  platform::Clock clock;
  uint16_t closedPort = 0;
  {
    auto listener = sockettest::Listener(clock);
    // The listener closes at the end of this block, which leaves a port number that nothing
    // listens on.
    closedPort = sockettest::PortOf(*listener);
  }
  SocketHandle fresh;
  ASSERT_TRUE(fresh.CreateTcp());
  EXPECT_EQ(SocketStream::Connect(fresh, NetAddress::SetHostOrder(0x7F000001, closedPort), clock), nullptr);
  EXPECT_GE(fresh.Socket(), 0);
}

TEST(SocketStream, DatagramTransfer) {
  platform::Clock clock;
  NetSocket receiver(clock);
  ASSERT_TRUE(receiver.CreateUdp());
  ASSERT_EQ(receiver.Bind(0, "127.0.0.1"), 0);
  receiver.SetTimeout(2000);
  SocketStream stream(std::make_unique<SocketHandle>(socket(AF_INET, SOCK_DGRAM, 0)), clock);
  NetAddress to = NetAddress::SetHostOrder(0x7F000001, receiver.GetSockName().HostPort());
  PBuf out(4);
  std::memcpy(out.data.data(), "ping", 4);
  EXPECT_EQ(TransferPBuf(stream, out, 0, 1, &to), 0);
  EXPECT_EQ(out.mark, 4);
  char got[8];
  NetAddress from;
  EXPECT_EQ(receiver.RecvFrom(got, sizeof(got), from), 4);
  EXPECT_EQ(TransferPBuf(stream, out, 0, 1, nullptr), -1) << "UDP needs an address";
}

}  // namespace

/*
 * Checks that another thread can end a blocked read on a socket, and that kInterrupted comes back
 * through the reads built on top of it. The fixture connects two sockets and keeps raw pointers
 * into the pair; reads that must block run in std::async and are collected with Await. A wake-up
 * sent before a read starts is kept and ends the next one.
 */
#include "service/messages/interruptible_socket.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include "service/messages/length_frame.h"
#include "tests/service/socket_test_util.h"

namespace {

using sockettest::Await;

class InterruptibleSocketTest : public sockettest::ClockTest {
 protected:
  void SetUp() override {
    pair_ = sockettest::ConnectedPair<InterruptibleSocket>(clock());
    socket_ = static_cast<InterruptibleSocket*>(pair_.client.get());
    peer_ = pair_.server.get();
    socket_->SetTimeout(2000);
    clock().SetScale(0);  // waits never expire: only data or the wake-up end them
  }

  sockettest::Pair pair_;
  // Borrowed from pair_, like peer_, so both are valid just as long as pair_ keeps its sockets.
  InterruptibleSocket* socket_ = nullptr;
  NetSocket* peer_ = nullptr;
};

TEST_F(InterruptibleSocketTest, InterruptedReceiveReturnsMinus9999) {
  auto receive = std::async(std::launch::async, [&] {
    char byte = 0;
    return socket_->Receive(&byte, 1);
  });
  EXPECT_EQ(receive.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  socket_->Interrupt();
  EXPECT_EQ(Await(receive), NetSocket::kInterrupted);
}

TEST_F(InterruptibleSocketTest, InterruptionIsPassedUpByReceiveAllAndReadFrame) {
  socket_->Interrupt();
  char bytes[4];
  EXPECT_EQ(socket_->ReceiveAll(bytes, 4), NetSocket::kInterrupted);
  // The first wake-up was used up by ReceiveAll, so ReadFrame needs its own; without it the read
  // would block for good.
  socket_->Interrupt();
  std::unique_ptr<char[]> frame;
  EXPECT_EQ(ReadFrame(*socket_, frame), NetSocket::kInterrupted);
  EXPECT_EQ(frame, nullptr);
}

TEST_F(InterruptibleSocketTest, AWakeUpDoesNotConsumeData) {
  ASSERT_EQ(peer_->SendAll("ok", 2), 2);
  socket_->Interrupt();
  char bytes[2] = {};
  EXPECT_EQ(socket_->Receive(bytes, 2), NetSocket::kInterrupted);
  EXPECT_EQ(socket_->ReceiveAll(bytes, 2), 2);
  EXPECT_EQ(std::string(bytes, 2), "ok");
}

TEST_F(InterruptibleSocketTest, ReadLine) {
  ASSERT_EQ(peer_->SendAll("220 ready\r\n", 11), 11);
  char line[256];
  EXPECT_EQ(socket_->ReadLine(line, 255), 11);

  auto read = std::async(std::launch::async, [&] { return socket_->ReadLine(line, 255); });
  // There is no line end after these four bytes, so ReadLine has to keep waiting until the
  // wake-up.
  ASSERT_EQ(peer_->SendAll("331 ", 4), 4);
  socket_->Interrupt();
  EXPECT_EQ(Await(read), NetSocket::kInterrupted);
}

TEST_F(InterruptibleSocketTest, WithoutTimeoutTheReceiveCanStillBeInterrupted) {
  socket_->SetTimeout(0);
  auto receive = std::async(std::launch::async, [&] {
    char byte = 0;
    return socket_->Receive(&byte, 1);
  });
  // This may run before the other thread has reached Receive; the result is the same, since a
  // pending wake-up ends a later read.
  socket_->Interrupt();
  EXPECT_EQ(Await(receive), NetSocket::kInterrupted);
}

}  // namespace

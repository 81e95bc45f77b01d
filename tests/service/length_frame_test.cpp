/*
 * Checks the framing that puts a four-byte length, low byte first, before a payload. WriteFrame
 * runs on one end of a connected pair and ReadFrame on the other; some tests bypass one of them
 * and handle raw bytes, to see the exact header or to send a broken one. Successful calls return
 * the payload length without the header, and a refused or cut-off frame must leave the caller's
 * pointer null.
 */
#include "service/messages/length_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "service/messages/net_socket.h"
#include "tests/service/socket_test_util.h"

namespace {

using sockettest::Await;

// Sends a header with no payload, so a test can announce a length that WriteFrame would not
// produce: 10 goes out as 0A 00 00 00. It returns void because ASSERT_EQ needs that, and a failed
// assertion leaves this helper but not the calling test.
void SendLengthField(NetSocket& socket, uint32_t length) {
  const unsigned char head[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                 static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
  ASSERT_EQ(socket.SendAll(head, 4), 4);
}

class LengthFrameTest : public sockettest::ClockTest {
 protected:
  void SetUp() override {
    pair_ = sockettest::ConnectedPair(clock());
    pair_.client->SetTimeout(2000);
    pair_.server->SetTimeout(2000);
  }
  NetSocket& writer() { return *pair_.client; }
  NetSocket& reader() { return *pair_.server; }
  sockettest::Pair pair_;
};

TEST_F(LengthFrameTest, TextRoundTripKeepsTheZeroByte) {
  const char text[] = "<Cmd>Login</Cmd>\n";
  // sizeof counts the closing zero, so 18 bytes travel for 17 visible characters and the reader
  // can use the frame as a C string.
  EXPECT_EQ(WriteFrame(writer(), text, sizeof(text)), static_cast<int>(sizeof(text)));
  std::unique_ptr<char[]> frame;
  ASSERT_EQ(ReadFrame(reader(), frame), static_cast<int>(sizeof(text)));
  EXPECT_STREQ(frame.get(), text);
}

TEST_F(LengthFrameTest, LengthFieldIsLittleEndian) {
  // 0x0201 is 513 bytes; its two low bytes differ, so a swapped byte order would show in the
  // header.
  const std::vector<char> payload(0x0201, 'p');
  EXPECT_EQ(WriteFrame(writer(), payload.data(), static_cast<uint32_t>(payload.size())), 0x0201);
  unsigned char head[4];
  ASSERT_EQ(reader().ReceiveAll(head, 4), 4);
  EXPECT_EQ(head[0], 0x01);
  EXPECT_EQ(head[1], 0x02);
  EXPECT_EQ(head[2], 0);
  EXPECT_EQ(head[3], 0);
}

TEST_F(LengthFrameTest, LargestFrameIsRead) {
  std::vector<char> payload(kMaxFrameLength);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
  // Written from a second thread because a frame this large may not fit the socket buffers; a
  // writer blocked on this thread would never get to the read below.
  auto write = std::async(std::launch::async,
                          [&] { return WriteFrame(writer(), payload.data(), static_cast<uint32_t>(payload.size())); });
  std::unique_ptr<char[]> frame;
  ASSERT_EQ(ReadFrame(reader(), frame), static_cast<int>(kMaxFrameLength));
  EXPECT_EQ(Await(write), static_cast<int>(kMaxFrameLength));
  EXPECT_EQ(std::memcmp(frame.get(), payload.data(), payload.size()), 0);
  EXPECT_EQ(frame[kMaxFrameLength], 0) << "the extra byte after the payload is zero";
}

TEST_F(LengthFrameTest, RefusedLengthFields) {
  // Each is refused from the length field alone: no payload follows, and with the clock stopped a
  // reader that tried to read one would never return.
  clock().SetScale(0);
  struct Case {
    uint32_t field;
    int expected;
  };
  // A field that is zero or negative as a signed 32-bit number gives 0, while a positive one above
  // the limit gives -1: 0xFFFFFFFF reads as -1 and returns 0, 0x7FFFFFFF returns -1.
  for (const Case c :
       {Case{kMaxFrameLength + 1, -1}, Case{0xFFFFFFFFu, 0}, Case{0x80000000u, 0}, Case{0, 0}, Case{0x7FFFFFFFu, -1}}) {
    SendLengthField(writer(), c.field);
    auto read = std::async(std::launch::async, [&] {
      std::unique_ptr<char[]> frame;
      const int result = ReadFrame(reader(), frame);
      // -100 matches no expected result, so a frame handed out despite the refusal fails the case.
      return frame == nullptr ? result : -100;
    });
    EXPECT_EQ(Await(read), c.expected) << std::hex << c.field;
  }
}

TEST_F(LengthFrameTest, PeerClosingMidFrameIsAShortRead) {
  SendLengthField(writer(), 10);
  ASSERT_EQ(writer().SendAll("12345", 5), 5);
  writer().Close();
  std::unique_ptr<char[]> frame;
  EXPECT_EQ(ReadFrame(reader(), frame), -1);
  EXPECT_EQ(frame, nullptr);
}

TEST_F(LengthFrameTest, PeerClosingInsideTheLengthFieldIsAShortRead) {
  // The length is passed explicitly because the text contains a zero byte; two of the four header
  // bytes arrive before the close.
  ASSERT_EQ(writer().SendAll("\x05\x00", 2), 2);
  writer().Close();
  std::unique_ptr<char[]> frame;
  EXPECT_EQ(ReadFrame(reader(), frame), -1);
}

TEST_F(LengthFrameTest, WriteToAClosedPeerFails) {
  sockettest::CloseWithReset(reader());
  const std::vector<char> payload(1 << 20, 'x');
  int result = 1;
  // Early writes may still succeed into the socket buffers, so up to 20 MiB is sent until one
  // fails.
  for (int i = 0; i < 20 && result > 0; ++i) {
    result = WriteFrame(writer(), payload.data(), static_cast<uint32_t>(payload.size()));
  }
  // Accepts an error as well as a partial count, since the reset can hit in the middle of a frame.
  EXPECT_LT(result, static_cast<int>(payload.size()));
}

}  // namespace

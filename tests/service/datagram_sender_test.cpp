// Sending on the node's socket: the form of what goes out, nothing for a text that does not
// pack, and every send under the send lock.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "service/messages/datagram_codec.h"
#include "service/node/datagram_sender.h"
#include "tests/service/message_test_support.h"
#include "tests/service/peer_golden_datagrams.h"
#include "tests/support/free_port.h"

namespace {

using testsupport::LoopbackAddress;

// Records every datagram, and whether the send lock was held and sends overlapped.
class RecordingSink : public DatagramSink {
 public:
  // The mutex must be the very one given to the DatagramSender under test, otherwise the lock
  // check in SendTo proves nothing.
  explicit RecordingSink(std::mutex& lock) : lock_(lock) {}

  int SendTo(const sockaddr_in& to, const uint8_t* data, size_t length) override {
    // A second thread entering before the first has left raises the count to 2, which marks an
    // overlap for good.
    if (++inside_ > 1) overlapped_ = true;
    // Another thread must not get the lock while a send is on the socket.
    if (std::async(std::launch::async, [this] {
          // This runs on its own thread because try_lock is undefined when the calling thread
          // already owns the std::mutex. Getting the lock means the send went out without it; it
          // is released at once so that later sends are not blocked.
          const bool got = lock_.try_lock();
          if (got) lock_.unlock();
          return got;
        }).get()) {
      unlocked_ = true;
    }
    {
      // The list has its own mutex because the send lock may be missing in the very failure this
      // class looks for, and the record must stay sound then too.
      std::lock_guard<std::mutex> guard(mutex_);
      sent.push_back({to, std::vector<uint8_t>(data, data + length)});
    }
    // Counted down last, so the overlap window covers the lock check and the recording as well.
    --inside_;
    return static_cast<int>(length);
  }

  struct Sent {
    sockaddr_in to;
    std::vector<uint8_t> bytes;
  };
  std::vector<Sent> sent;
  std::atomic<bool> overlapped_{false};
  std::atomic<bool> unlocked_{false};

 private:
  std::mutex& lock_;
  std::atomic<int> inside_{0};
  std::mutex mutex_;
};

// Members are built in the order declared: the sink and the sender both keep using the one lock,
// so it has to come first, and the sender needs the sink before it.
class DatagramSenderTest : public testing::Test {
 protected:
  ScopedUtcTimeZone utc_;
  std::mutex lock_;
  RecordingSink sink_{lock_};
  DatagramSender sender_{sink_, lock_};
};

TEST_F(DatagramSenderTest, PackedTextGoesOutAsItsDatagram) {
  sender_.SendDatagram(LoopbackAddress(6881), PeerGolden("chat").sendText, true);
  ASSERT_EQ(sink_.sent.size(), 1u);
  EXPECT_EQ(sink_.sent[0].bytes, PeerGoldenBytes("chat"));
  EXPECT_EQ(ntohs(sink_.sent[0].to.sin_port), 6881);
  EXPECT_EQ(ntohl(sink_.sent[0].to.sin_addr.s_addr), INADDR_LOOPBACK);
  EXPECT_FALSE(sink_.unlocked_);
}

// With false as the last argument the text goes out unpacked, and comparing the whole datagram
// with it would show a trailing zero byte as one extra character.
TEST_F(DatagramSenderTest, TextForAVersionOnePeerCarriesNoZeroByte) {
  const std::string text = PeerGolden("chat").sendText;
  sender_.SendDatagram(LoopbackAddress(6881), text, false);
  ASSERT_EQ(sink_.sent.size(), 1u);
  EXPECT_EQ(std::string(sink_.sent[0].bytes.begin(), sink_.sent[0].bytes.end()), text);
}

// The first text names no kind, and the second names a kind that refuses its Lev of 200. Neither
// may reach the sink, not even as an empty datagram.
TEST_F(DatagramSenderTest, ATextThatDoesNotPackSendsNothing) {
  CaptureLog([&] {
    sender_.SendDatagram(LoopbackAddress(6881), "<UID>1</UID>\n", true);
    sender_.SendDatagram(LoopbackAddress(6881),
                         PeerEnvelope("1", "2", "3", "<Fun>ReqQueue</Fun>\n<Lev>200</Lev>\n", kPeerCTime, "ToSvr"),
                         true);
  });
  EXPECT_TRUE(sink_.sent.empty());
}

TEST_F(DatagramSenderTest, SendRawPassesBytesAndResultThrough) {
  const std::vector<uint8_t> probe = {0xAD, 0x23, 1, 2, 3};
  // The sink returns the length it was given, so 5 here is the sink's own result handed back.
  EXPECT_EQ(sender_.SendRaw(LoopbackAddress(3478), probe.data(), probe.size()), 5);
  ASSERT_EQ(sink_.sent.size(), 1u);
  EXPECT_EQ(sink_.sent[0].bytes, probe);
  EXPECT_FALSE(sink_.unlocked_);
}

TEST_F(DatagramSenderTest, SendsFromManyThreadsNeverOverlap) {
  const std::string text = PeerGolden("ack_queue").sendText;
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        // Threads 0, 2 and 4 send packed text while 1, 3 and 5 send raw bytes, so the two paths
        // are tested against each other: 6 threads of 20 sends make the 120 expected below.
        if (t % 2 == 0) {
          sender_.SendDatagram(LoopbackAddress(6881), text, true);
        } else {
          const uint8_t probe[] = {0xAD, 0x23};
          sender_.SendRaw(LoopbackAddress(3478), probe, sizeof probe);
        }
      }
    });
  }
  // The joins must come before the checks, which read the list without its mutex.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(sink_.sent.size(), 120u);
  EXPECT_FALSE(sink_.overlapped_);
  EXPECT_FALSE(sink_.unlocked_);
}

// A plain UDP socket on loopback as the node's socket: what goes out is recognised on arrival.
class UdpSink : public DatagramSink {
 public:
  // The socket is never bound, so the system gives it a port at the first send.
  UdpSink() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {}
  ~UdpSink() override { close(fd_); }
  int SendTo(const sockaddr_in& to, const uint8_t* data, size_t length) override {
    return static_cast<int>(sendto(fd_, data, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to));
  }

 private:
  int fd_;
};

TEST_F(DatagramSenderTest, APackedMessageCrossesLoopbackAndIsRecognised) {
  const int receiver = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(receiver, 0);
  // Port 0 lets the system choose a free port; getsockname then writes the chosen one back into
  // this address, which later serves as the destination.
  sockaddr_in bound = LoopbackAddress(0);
  ASSERT_EQ(bind(receiver, reinterpret_cast<sockaddr*>(&bound), sizeof bound), 0);
  socklen_t size = sizeof bound;
  ASSERT_EQ(getsockname(receiver, reinterpret_cast<sockaddr*>(&bound), &size), 0);
  // A datagram that never arrives makes recv fail after five seconds instead of hanging the test.
  timeval wait{5, 0};
  setsockopt(receiver, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

  // This name hides the socket() function for the rest of the test, so the receiver has to be
  // created above it.
  UdpSink socket;
  std::mutex lock;
  DatagramSender sender(socket, lock);
  sender.SendDatagram(bound, PeerGolden("ack_file_md5").sendText, true);
  sender.SendDatagram(bound, "<UID>5</UID>\n", false);

  uint8_t buffer[7002];
  RecognisedDatagram received;
  const ssize_t first = recv(receiver, buffer, 7001, 0);
  ASSERT_GT(first, 0);
  ASSERT_TRUE(RecogniseDatagram(buffer, static_cast<size_t>(first), received));
  EXPECT_EQ(received.form, DatagramForm::Packed);
  EXPECT_EQ(received.text, PeerGolden("ack_file_md5").receivedText);

  const ssize_t second = recv(receiver, buffer, 7001, 0);
  // The text is 5 + 1 + 6 characters and a line end, 13 bytes, so a terminating zero byte would
  // make it 14.
  ASSERT_EQ(second, 13);
  ASSERT_TRUE(RecogniseDatagram(buffer, static_cast<size_t>(second), received));
  EXPECT_EQ(received.form, DatagramForm::Text);
  EXPECT_EQ(received.text, "<UID>5</UID>\n");
  close(receiver);
}

}  // namespace

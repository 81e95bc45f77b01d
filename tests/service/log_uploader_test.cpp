// The log uploader against the stand-in log server: the text it sends, the exact friends-log
// confirmation and the change-log lines it confirms, and what happens without a server.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "devnet/log_servers.h"
#include "service/foundation/log_uploader.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/loopback_listener.h"

using nodetest::Eventually;

namespace {

class LogUploaderTest : public ::testing::Test, public LogUploaderLinks {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start(0)); }

  // The uploader's links: the log server host_:port_, the user uid_, clears counted.
  std::string GetString(const std::string& key) override { return key == "NewLogSvr" ? host_ : std::string(); }
  int32_t GetInt(const std::string& key) override { return key == "NewLogSvrPort" ? port_.load() : 0; }
  uint32_t MyUid() override { return uid_.load(); }
  void ClearFriendsLog(const std::string& confirmedLog) override {
    std::lock_guard<std::mutex> guard(confirmedLock_);
    confirmed_ = confirmedLog;
    ++cleared_;
  }
  std::string Confirmed() {
    std::lock_guard<std::mutex> guard(confirmedLock_);
    return confirmed_;
  }
  LogUploaderLinks& Links(uint32_t uid) {
    uid_ = uid;
    return *this;
  }

  LogUploadServer server_;
  std::string host_ = "127.0.0.1";
  std::atomic<int32_t> port_{0};
  std::atomic<uint32_t> uid_{0};
  std::atomic<int> cleared_{0};
  std::mutex confirmedLock_;
  std::string confirmed_;
};

TEST_F(LogUploaderTest, SendsEachKindWithThePaddedUid) {
  port_ = server_.Port();
  struct Case {
    uint32_t uid;
    int kind;
    const char* expected;
  };
  const Case cases[] = {
      {1234, LogUploader::kDownloads, "<Cmd>DownloadsLog</Cmd>\n<UID>001234</UID>\n<Log>d1</Log>\n"},
      {12345678, LogUploader::kNat, "<Cmd>NatLog</Cmd>\n<UID>12345678</UID>\n<Log>n1</Log>\n"},
      {0, LogUploader::kFriends, "<Cmd>FriendsLog</Cmd>\n<UID>000000</UID>\n<Log>+1002\r\n</Log>\n"},
  };
  size_t sent = 0;
  for (const Case& c : cases) {
    LogUploader uploader(Links(c.uid));
    const std::string log = c.kind == LogUploader::kDownloads ? "d1" : c.kind == LogUploader::kNat ? "n1" : "+1002\r\n";
    uploader.Queue("", c.kind);  // dropped
    uploader.Queue(log, c.kind);
    uploader.Queue(log, 7);  // no such kind: dropped when taken
    ASSERT_TRUE(Eventually([&] { return uploader.Done() == 2; }));
    ++sent;
    ASSERT_TRUE(Eventually([&] { return server_.Received().size() == sent; }));
    EXPECT_EQ(server_.Received().back(), c.expected);  // no zero byte, no length
  }
}

TEST_F(LogUploaderTest, OnlyTheExactConfirmationClearsTheFriendsLog) {
  port_ = server_.Port();
  struct Case {
    std::string answer;
    bool clears;
  };
  const Case cases[] = {
      {"FriendsLog upload!", true},
      {std::string("FriendsLog upload!") + '\0', true},
      {"FriendsLog upload!\n", false},
      {"FriendsLog upload", false},
      {"Err", false},
  };
  LogUploader uploader(Links(1001));
  for (const Case& c : cases) {
    server_.SetFriendsAnswer(c.answer);
    cleared_ = 0;
    EXPECT_TRUE(uploader.UploadFriendsLog("+1002\r\n-1003\r\n"));
    EXPECT_EQ(cleared_.load(), c.clears ? 1 : 0) << c.answer;
    // The store is told which lines the confirmed upload carried.
    if (c.clears) {
      EXPECT_EQ(Confirmed(), "+1002\r\n-1003\r\n");
    }
  }
  // Another kind is never answered and never clears.
  EXPECT_TRUE(uploader.UploadNatLog("x"));
  EXPECT_EQ(cleared_.load(), 0);
}

TEST_F(LogUploaderTest, WithoutServerEachTextIsDropped) {
  // No "NewLogSvr": nothing is sent.
  host_ = "";
  LogUploader uploader(Links(1001));
  EXPECT_FALSE(uploader.UploadDownloadsLog("d"));
  // A server that is down: one failed connection per text, then the text is gone.
  host_ = "127.0.0.1";
  const uint16_t port = server_.Port();
  server_.Stop();
  port_ = port;
  EXPECT_EQ(uploader.SendText("127.0.0.1", port, "<Cmd>NatLog</Cmd>\n"), -1);
  uploader.QueueNatLog("a");
  uploader.QueueNatLog("b");
  ASSERT_TRUE(Eventually([&] { return uploader.Done() == 2; }));
  EXPECT_EQ(uploader.Pending(), 0u);
}

TEST_F(LogUploaderTest, LargeTextGoesWholeAndSecretsNeverLeave) {
  port_ = server_.Port();
  LogUploader uploader(Links(1001));
  const std::string big(300000, 'x');
  EXPECT_EQ(uploader.SendText("127.0.0.1", server_.Port(), uploader.BuildText(big, "DownloadsLog")), 0);
  ASSERT_TRUE(Eventually([&] { return server_.Received().size() == 1; }));
  EXPECT_EQ(server_.Received()[0].size(), uploader.BuildText(big, "DownloadsLog").size());

  const std::string text =
      uploader.BuildText("<Pwd>secret</Pwd>\n<Card>QUJD</Card>\n<Ticket>VA==</Ticket>\nkept", "NatLog");
  EXPECT_EQ(text.find("secret"), std::string::npos);
  EXPECT_EQ(text.find("QUJD"), std::string::npos);
  EXPECT_EQ(text.find("VA=="), std::string::npos);
  EXPECT_NE(text.find("kept"), std::string::npos);
}

// Reads one connection in pieces of 16 KiB through a 64 KiB window until the sender closes: a text
// larger than the sender's socket buffer can hold (4 MiB at most) plus that window takes several
// sends, so a sender that stops after one partial send is caught. (A window of a few KiB made the
// reader wake thousands of times, which on a busy machine outlasted the sender's 10 s deadline.)
class SlowReceiver {
 public:
  SlowReceiver() {
    thread_ = std::thread([this] {
      const int fd = listener_.Accept(10000);
      if (fd < 0) return;
      char piece[16384];
      for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t got = ::recv(fd, piece, sizeof piece, 0);
        if (got <= 0) break;
        received_.append(piece, static_cast<size_t>(got));
      }
      ::close(fd);
    });
  }
  ~SlowReceiver() {
    if (thread_.joinable()) thread_.join();
  }
  uint16_t Port() const { return listener_.Port(); }
  // Waits for the sender to close and gives what arrived.
  std::string Received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  testsupport::LoopbackListener listener_{65536};
  std::string received_;
  std::thread thread_;
};

TEST_F(LogUploaderTest, EveryByteGoesToAReceiverThatReadsInSmallPieces) {
  LogUploader uploader(Links(1001));
  SlowReceiver receiver;
  const std::string text = uploader.BuildText(std::string(8 << 20, 'x'), "DownloadsLog");
  EXPECT_EQ(uploader.SendText("127.0.0.1", receiver.Port(), text), 0);
  const std::string received = receiver.Received();
  EXPECT_EQ(received.size(), text.size());
  EXPECT_TRUE(received == text);
}

}  // namespace

// Ping: the checksum, the averaging table, and a real run against this machine where the system
// lets the test open an ICMP socket.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "service/foundation/ping_hosts.h"

namespace {

TEST(PingHosts, ChecksumOfKnownPacketsAndOfItsOwnResult) {
  // The example of RFC 1071: 00 01 f2 03 f4 f5 f6 f7 sums to ddf2, stored as its complement.
  const uint8_t rfc[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
  uint16_t expected = 0;
  const uint8_t stored[] = {0x22, 0x0d};  // ~0xddf2 = 0x220d, in memory order
  std::memcpy(&expected, stored, 2);
  EXPECT_EQ(InternetChecksum(rfc, sizeof rfc), expected);
  // An odd last byte is added alone.
  const uint8_t odd[] = {0xff};
  EXPECT_EQ(InternetChecksum(odd, 1), static_cast<uint16_t>(~0x00ff));
  // A packet with its checksum in place sums to zero.
  uint8_t packet[kEchoPacketSize];
  BuildEchoRequest(packet, 0x1234, 0xBEEF, 123456);
  EXPECT_EQ(InternetChecksum(packet, sizeof packet), 0);
  EXPECT_EQ(packet[0], 8);
  EXPECT_EQ(packet[12], 0x45);
  EXPECT_EQ(packet[43], 0x45);
}

TEST(PingHosts, AveragesCountMissingAndSlowProbesAsOneSecond) {
  struct Case {
    uint32_t send[4];
    uint32_t receive[4];  // 0: no answer, unless the probe is marked answered
    uint32_t average;
    bool answeredAtZero = false;
  };
  const Case cases[] = {
      {{100, 300, 500, 700}, {130, 330, 530, 730}, 30},
      {{100, 300, 500, 700}, {140, 340, 0, 0}, 520},
      {{100, 300, 500, 700}, {1200, 330, 530, 730}, 272},  // 1,100 ms counts as 1,000
      {{100, 300, 500, 700}, {0, 0, 0, 0}, 1000},
      {{100, 300, 500, 700}, {101, 301, 501, 702}, 1},  // rounded down
      // Sent and answered in the first millisecond after the clock was reset: 0 ms, not 1,000.
      {{0, 200, 400, 600}, {0, 200, 400, 600}, 0, true},
  };
  std::vector<PingTarget> targets;
  for (const Case& c : cases) {
    PingTarget target;
    for (int i = 0; i < 4; ++i) {
      target.sendTime[i] = c.send[i];
      target.receiveTime[i] = c.receive[i];
      target.answered[i] = c.receive[i] != 0 || c.answeredAtZero;
    }
    targets.push_back(target);
  }
  const std::vector<uint32_t> averages = AveragePingTimes(targets);
  ASSERT_EQ(averages.size(), std::size(cases));
  for (size_t i = 0; i < averages.size(); ++i) EXPECT_EQ(averages[i], cases[i].average) << "case " << i;
}

TEST(PingHosts, LoopbackAnswersQuickly) {
  int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (fd < 0) fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
  if (fd < 0) GTEST_SKIP() << "this system gives the test no ICMP socket";
  ::close(fd);
  const std::vector<uint32_t> times = PingHosts({"127.0.0.1", "127.0.0.2"});
  ASSERT_EQ(times.size(), 2u);
  EXPECT_LT(times[0], 100u);
  EXPECT_LT(times[1], 100u);
}

}  // namespace

// Ping: the checksum, the averaging table, and a real run against this machine where the system
// lets the test open an ICMP socket.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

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

// A raw socket sees every program's echo replies: one whose identifier is another program's is not
// this run's answer, even when its sequence number matches a probe (two runs started together
// number their probes alike). A datagram socket gets only its own replies, under an identifier
// the system chose.
TEST(PingHosts, OnlyRepliesToThisRunsProbesCount) {
  const NetAddress host = NetAddress::SetHostOrder(0x7F000001, 0);
  auto reply = [](bool withIpHeader, uint16_t identifier, uint16_t sequence) {
    std::vector<uint8_t> bytes(withIpHeader ? 20 : 0, 0);
    if (withIpHeader) bytes[0] = 0x45;  // IPv4, a 20-byte header
    uint8_t icmp[kEchoPacketSize];
    BuildEchoRequest(icmp, identifier, sequence, 0);
    icmp[0] = 0;  // an echo reply
    bytes.insert(bytes.end(), icmp, icmp + sizeof icmp);
    return bytes;
  };
  struct Case {
    const char* name;
    bool datagram;
    uint16_t identifier;
    uint16_t sequence;
    bool taken;
  };
  const Case cases[] = {
      {"raw: this run's", false, 0x1234, 77, true},
      {"raw: another program's", false, 0x4321, 77, false},
      {"raw: another sequence", false, 0x1234, 78, false},
      {"datagram: the system's identifier", true, 0x0009, 77, true},
  };
  for (const Case& c : cases) {
    std::vector<PingTarget> targets(1);
    targets[0].address = host;
    targets[0].sequence[0] = 77;
    targets[0].sent = 1;
    const std::vector<uint8_t> bytes = reply(!c.datagram, c.identifier, c.sequence);
    EXPECT_EQ(TakeEchoReply(bytes.data(), bytes.size(), c.datagram, 0x1234, host, targets, 5), c.taken) << c.name;
    EXPECT_EQ(targets[0].answered[0], c.taken) << c.name;
    EXPECT_EQ(targets[0].received, c.taken ? 1 : 0) << c.name;
  }
}

TEST(PingHosts, LoopbackAnswersQuickly) {
  int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  if (fd < 0) fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
  if (fd < 0) GTEST_SKIP() << "this system gives the test no ICMP socket";
  ::close(fd);
  platform::Clock clock;
  const std::vector<uint32_t> times = PingHosts({"127.0.0.1", "127.0.0.2"}, clock);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_LT(times[0], 100u);
  EXPECT_LT(times[1], 100u);
}

}  // namespace

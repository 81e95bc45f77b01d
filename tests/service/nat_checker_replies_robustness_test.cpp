// The NAT checker's handling of the checkers' replies against its fuzz seeds, prefixes and random
// edits of them, and the seed corpus replayed.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/nat_checker_replies.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::FuzzSeed;

constexpr uint32_t kPublicIp = 0xCB007107;  // 203.0.113.7
constexpr uint32_t kHostA = 0x7F000001;     // checkers 1 and 2
constexpr uint32_t kHostB = 0x7F000002;     // checkers 3 and 4
constexpr uint16_t kCheckerPorts[5] = {0, 11111, 22222, 33333, 44444};

// One record of the driver's input: from checker n (1..4, 0 for a stranger), these bytes.
void Add(std::vector<uint8_t>& run, int n, const std::vector<uint8_t>& bytes) {
  run.push_back(static_cast<uint8_t>((n + 4) % 5));
  run.push_back(static_cast<uint8_t>(bytes.size()));
  run.insert(run.end(), bytes.begin(), bytes.end());
}

// A reply of type, with address A and port A, naming checker n as address B.
std::vector<uint8_t> Reply(uint8_t type, uint32_t addressA, uint16_t portA, int n) {
  CheckerDatagram reply;
  reply.type = type;
  reply.addressA = addressA;
  reply.portA = portA;
  reply.addressB = n <= 2 ? kHostA : kHostB;
  reply.portB = kCheckerPorts[n];
  std::vector<uint8_t> bytes(kCheckerDatagramSize);
  reply.Pack(bytes.data());
  return bytes;
}

std::vector<uint8_t> Run(const std::vector<std::pair<int, std::vector<uint8_t>>>& records) {
  std::vector<uint8_t> run;
  for (const auto& [n, bytes] : records) Add(run, n, bytes);
  return run;
}

std::vector<FuzzSeed> Seeds() {
  std::vector<uint8_t> badMagic = Reply(kCheckerMappingReply, kPublicIp, 40000, 1);
  badMagic[0] = 0;
  return {
      {"cone_behind_a_gateway",
       Run({{1, Reply(kCheckerMappingReply, kPublicIp, 40000, 1)},
            {2, Reply(kCheckerMappingReply, kPublicIp, 40000, 2)},
            {3, Reply(kCheckerMappingReply, kPublicIp, 40000, 3)},
            {4, Reply(kCheckerMappingReply, kPublicIp, 40000, 4)},
            {3, Reply(kCheckerFilterReply, kHostB, 33333, 1)}}),
       true},
      {"symmetric",
       Run({{1, Reply(kCheckerMappingReply, kPublicIp, 40001, 1)},
            {2, Reply(kCheckerMappingReply, kPublicIp, 40002, 2)},
            {3, Reply(kCheckerMappingReply, kPublicIp, 40003, 3)},
            {2, Reply(kCheckerFilterReply, kHostA, 22222, 2)}}),
       true},
      {"public", Run({{1, Reply(kCheckerMappingReply, 0x0A000005, 30701, 1)}}), true},
      {"from_a_stranger", Run({{0, Reply(kCheckerMappingReply, kPublicIp, 40000, 1)}}), false},
      {"short_and_long", Run({{1, std::vector<uint8_t>(21, 0xAD)}, {2, std::vector<uint8_t>(23, 0x23)}}), false},
      {"bad_magic", Run({{1, badMagic}}), false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedNatCheckerReplies(data, size); }

VORN_FUZZ_REPLAY_TESTS(NatCheckerRepliesRobustnessTest, Feed, Seeds, "nat_checker_replies", 300, 20240617)

}  // namespace

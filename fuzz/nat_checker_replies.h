#pragma once
// The NAT checker's handling of the checkers' replies: a run of datagrams, each from one of the
// four checkers or from a stranger, handed to a fresh checker as the node's socket hands them on.
// For the fuzz target and the test that replays its seeds.
//
// An input is a run of records: a sender byte (its value modulo 5: checker 1 to 4, or a
// stranger), a length byte (modulo 33), then that many bytes of datagram (fewer at the end).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/clock.h"
#include "platform/network_adapters.h"
#include "service/node/checker_datagram.h"
#include "service/node/datagram_port.h"
#include "service/node/nat_checker.h"

// Checkers on their built-in hosts and ports, and a node on port 30701 behind 10.0.0.1.
class FuzzNatConfig : public NodeConfig {
 public:
  std::string GetString(const std::string& key) override { return key == "VornPort" ? "30701" : std::string(); }
  int32_t GetInt(const std::string& key) override { return key == "VornPort" ? 30701 : 0; }
  bool SetString(const std::string&, const std::string&) override { return true; }
  std::string ReadFriends() override { return {}; }
};

// The checker n (1..4) on its built-in address, or a stranger for 0.
inline NetAddress FuzzNatSender(int n) {
  static const char* const hosts[5] = {"10.9.8.7", "127.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.2"};
  static const uint16_t ports[5] = {5000, 11111, 22222, 33333, 44444};
  return NetAddress::Resolve(hosts[n], ports[n]);
}

// What a reply can change of the checker's record.
inline bool SameNatFindings(const NatInfo& a, const NatInfo& b) {
  return a.publicIp == b.publicIp && a.publicPort == b.publicPort && a.filter == b.filter && a.portMap == b.portMap;
}

// How many replies changed what the checker knows; everything it sends is a 22-byte relay
// request to a checker.
inline size_t FeedNatCheckerReplies(const uint8_t* data, size_t size) {
  platform::AdapterInfo adapter;
  adapter.name = "fuzz0";
  adapter.ip = 0x0A000005;
  adapter.ipText = "10.0.0.5";
  adapter.gateway = 0x0A000001;
  adapter.gatewayText = "10.0.0.1";
  adapter.up = true;

  // Everything the checker sends is a 22-byte relay request to a checker.
  struct CheckedPort final : DatagramPort {
    int SendRaw(const NetAddress& to, const uint8_t*, size_t length) override {
      const bool toChecker =
          to == FuzzNatSender(1) || to == FuzzNatSender(2) || to == FuzzNatSender(3) || to == FuzzNatSender(4);
      FuzzCheck(length == kCheckerDatagramSize && toChecker, "relay requests go to a checker");
      return static_cast<int>(length);
    }
  };
  FuzzNatConfig config;
  CheckedPort port;
  platform::Clock clock;
  NatChecker checker(config, port, clock, platform::FixedAdapters({adapter}));
  checker.LoadCheckers();

  size_t changed = 0;
  size_t at = 0;
  while (at + 2 <= size) {
    const int sender = (data[at] % 5 + 1) % 5;  // 0 names a stranger
    const size_t length = std::min<size_t>(data[at + 1] % 33, size - at - 2);
    at += 2;
    std::vector<uint8_t> datagram(data + at, data + at + length);  // exactly its bytes
    at += length;
    const NatInfo before = checker.Info();
    checker.OnCheckerReply(datagram.data(), datagram.size(), FuzzNatSender(sender));
    const NatInfo info = checker.Info();
    if (!SameNatFindings(before, info)) {
      FuzzCheck(sender != 0 && length == kCheckerDatagramSize, "only a checker's 22-byte reply changes the record");
      ++changed;
    }
    FuzzCheck(info.filter >= 1 && info.filter <= 3 && info.portMap >= 1 && info.portMap <= 4,
              "the classes stay known ones");
  }
  return changed;
}

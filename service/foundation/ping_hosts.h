#pragma once
// Measures how long hosts take to answer ICMP echo requests: four probes per host, 200 ms apart,
// all hosts at once, about two seconds in all; one average in milliseconds per host, with 1,000
// for every probe that is unanswered or slower than that. Uses an unprivileged ICMP datagram
// socket where the system allows it, else a raw socket; without either every host gets 1,000.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "service/messages/net_address.h"

constexpr size_t kEchoPacketSize = 44;
constexpr int kProbesPerHost = 4;

// One pinged host.
struct PingTarget {
  uint16_t sequence[kProbesPerHost] = {};
  int sent = 0;
  int received = 0;
  uint32_t sendTime[kProbesPerHost] = {};
  uint32_t receiveTime[kProbesPerHost] = {};
  // Whether each probe was answered: a receive time of 0 is a real time after a clock reset.
  bool answered[kProbesPerHost] = {};
  NetAddress address;
};

// The Internet checksum (RFC 1071) of the bytes, as stored in the packet.
uint16_t InternetChecksum(const uint8_t* data, size_t length);
// The 44-byte echo request: type 8, identifier, sequence, a time stamp and 32 bytes of 0x45,
// with its checksum.
void BuildEchoRequest(uint8_t packet[kEchoPacketSize], uint16_t identifier, uint16_t sequence, uint32_t stamp);
// Takes one received answer (with its IPv4 header unless datagram): an echo reply carrying the
// identifier (on a raw socket) and the sequence number of one of the sender's probes marks that
// probe answered at nowMs. True when it was taken.
bool TakeEchoReply(const uint8_t* data, size_t length, bool datagram, uint16_t identifier, const NetAddress& from,
                   std::vector<PingTarget>& targets, uint32_t nowMs);
// The average of each target's four probes (receive minus send, 1,000 when missing or above).
std::vector<uint32_t> AveragePingTimes(const std::vector<PingTarget>& targets);
// Pings the hosts, timing the probes on clock; one average per host, or the empty list when
// waiting for answers failed.
std::vector<uint32_t> PingHosts(const std::vector<std::string>& hosts, const platform::Clock& clock);

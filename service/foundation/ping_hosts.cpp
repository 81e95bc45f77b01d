/*
 * Sends ICMP echo requests to a list of hosts and turns the answers into one average time per
 * host. PingHosts drives everything from a single loop: it resolves the names, opens the socket,
 * sends a round through SendEcho when one is due and hands received packets to TakeEchoReply. The
 * PingTarget entries carry the state between these steps, since SendEcho records the sequence
 * number and send time by which a reply is later matched. AveragePingTimes reads them after the
 * loop has ended.
 */
#include "service/foundation/ping_hosts.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "common/log.h"
#include "common/net/unique_fd.h"
#include "platform/clock.h"

namespace {

uint32_t NowMs(const platform::Clock& clock) { return static_cast<uint32_t>(clock.NowMs()); }

void PrintPingResult(const PingTarget& target) {
  LogFormat("ping result to remote host %s \n", FormatNetAddress(target.address).c_str());
  for (int i = 0; i < kProbesPerHost; ++i) {
    LogFormat("seq:%5d,  sendTime:%5d, recvtime:%5d, timecost:%5d \n", target.sequence[i],
              static_cast<int>(target.sendTime[i]), static_cast<int>(target.receiveTime[i]),
              static_cast<int>(target.receiveTime[i] - target.sendTime[i]));
  }
}

// The ICMP socket: datagram (no IP header on answers) or raw (with it); invalid without either.
net::UniqueFd OpenIcmpSocket(bool& datagram) {
  net::UniqueFd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
  // Noted before the raw fallback, because afterwards IsValid would be true for either kind.
  datagram = fd.IsValid();
  if (!fd.IsValid()) fd.Reset(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (!fd.IsValid()) {
    LogFormat("socket failed: %d\n", errno);
    return fd;
  }
  int ttl = 128;
  if (::setsockopt(fd.Get(), IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0) {
    LogFormat("SetTtl: setsockopt failed: %d\n", errno);
  }
  return fd;
}

void SendEcho(int fd, uint8_t* packet, uint16_t identifier, PingTarget& target, uint32_t now) {
  if (target.sent >= kProbesPerHost) return;
  // The slot is used up even when nothing gets sent, so sent stays equal in all targets and
  // PingHosts can test targets[0] alone.
  const int probe = target.sent++;
  target.sendTime[probe] = now;
  // The low 16 bits of the time: 70000 becomes 4464.
  target.sequence[probe] = static_cast<uint16_t>(now);
  BuildEchoRequest(packet, identifier, target.sequence[probe], now);
  const sockaddr_in to = target.address.ToSockaddr();
  if (target.address.address == 0) return;
  if (fd < 0 || ::sendto(fd, packet, kEchoPacketSize, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    LogFormat("send icmp error : %d \n", fd < 0 ? EBADF : errno);
  }
}

}  // namespace

bool TakeEchoReply(const uint8_t* data, size_t length, bool datagram, uint16_t identifier, const NetAddress& from,
                   std::vector<PingTarget>& targets, uint32_t nowMs) {
  size_t offset = 0;
  if (!datagram) {
    if (length < 20) return false;
    // The low four bits count 4-byte words: 0x45 gives 5 * 4 = 20.
    offset = static_cast<size_t>(data[0] & 0x0F) * 4;  // the IPv4 header's own length
  }
  if (length < offset + 8 || data[offset] != 0) return false;
  // A raw socket also sees the replies to every other program's pings, whose sequence numbers
  // may be this run's too: only replies carrying this run's identifier count. (A datagram
  // socket's identifier is the system's, and the system hands it only its own replies.)
  uint16_t answered = 0;
  // Copied without a byte-order change, because BuildEchoRequest writes both numbers in host order
  // too.
  std::memcpy(&answered, data + offset + 4, 2);
  if (!datagram && answered != identifier) return false;
  uint16_t sequence = 0;
  std::memcpy(&sequence, data + offset + 6, 2);
  for (PingTarget& target : targets) {
    if (target.address.address != from.address) continue;
    // Slots not yet sent still hold sequence 0 and must not match a reply with that number.
    for (int i = 0; i < target.sent; ++i) {
      if (target.sequence[i] == sequence) {
        target.receiveTime[i] = nowMs;
        target.answered[i] = true;
        ++target.received;
        return true;
      }
    }
  }
  return false;
}

uint16_t InternetChecksum(const uint8_t* data, size_t length) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 1 < length; i += 2) {
    uint16_t word = 0;
    std::memcpy(&word, data + i, 2);
    sum += word;
  }
  if (i < length) sum += data[i];
  // Two folds bring the carries back into 16 bits: 0x1FFFF becomes 0x10000, then 0x10001, whose
  // low half 0x0001 inverts to 0xFFFE.
  sum = (sum >> 16) + (sum & 0xFFFF);
  sum += sum >> 16;
  return static_cast<uint16_t>(~sum);
}

void BuildEchoRequest(uint8_t packet[kEchoPacketSize], uint16_t identifier, uint16_t sequence, uint32_t stamp) {
  std::memset(packet, 0, kEchoPacketSize);
  packet[0] = 8;
  std::memcpy(packet + 4, &identifier, 2);
  std::memcpy(packet + 6, &sequence, 2);
  std::memcpy(packet + 8, &stamp, 4);
  std::memset(packet + 12, 0x45, 32);
  // The sum must see its own field as zero, so it is computed after everything else is written and
  // stored last.
  const uint16_t checksum = InternetChecksum(packet, kEchoPacketSize);
  std::memcpy(packet + 2, &checksum, 2);
}

std::vector<uint32_t> AveragePingTimes(const std::vector<PingTarget>& targets) {
  std::vector<uint32_t> averages;
  for (const PingTarget& target : targets) {
    uint32_t sum = 0;
    for (int i = 0; i < kProbesPerHost; ++i) {
      // Signed and 64 bits wide, so a receive time before the send time comes out negative instead
      // of huge.
      const int64_t cost = static_cast<int64_t>(target.receiveTime[i]) - static_cast<int64_t>(target.sendTime[i]);
      sum += !target.answered[i] || cost < 0 || cost > 1000 ? 1000 : static_cast<uint32_t>(cost);
    }
    // Costs of 20, 30 and 40 with one unanswered probe add up to 1090, and 1090 / 4 gives 272.
    averages.push_back(sum / kProbesPerHost);
  }
  return averages;
}

std::vector<uint32_t> PingHosts(const std::vector<std::string>& hosts, const platform::Clock& clock) {
  std::vector<PingTarget> targets(hosts.size());
  // A host that does not resolve keeps address 0 and gets no probes (0.0.0.0 would reach this
  // machine).
  for (size_t i = 0; i < hosts.size(); ++i) {
    if (!ResolveNetAddress(targets[i].address, hosts[i].c_str(), 0)) targets[i].address.address = 0;
  }
  bool datagram = false;
  const net::UniqueFd socket = OpenIcmpSocket(datagram);
  const int fd = socket.Get();
  const uint16_t identifier = static_cast<uint16_t>(::getpid());
  uint8_t packet[kEchoPacketSize];
  uint8_t buffer[4096];

  const uint32_t start = NowMs(clock);
  uint32_t nextProbe = start;
  bool failed = false;
  // A stopped or slowed clock still ends the run after a little more than two seconds.
  const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  while (!targets.empty() && NowMs(clock) - start <= 2000 && std::chrono::steady_clock::now() < realEnd) {
    // Rounds fall due at 0, 200, 400 and 600 ms. The last one then has about 1,400 ms left for its
    // answers, more than the 1,000 ms that AveragePingTimes accepts.
    if (NowMs(clock) >= nextProbe && targets[0].sent < kProbesPerHost) {
      for (PingTarget& target : targets) SendEcho(fd, packet, identifier, target, NowMs(clock));
      nextProbe += 200;
    }
    // Without a socket the run still lasts its full time; the sleep keeps the loop from spinning.
    if (fd < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    pollfd ready{fd, POLLIN, 0};
    // The short wait lets the loop come back in time for the next round.
    const int got = ::poll(&ready, 1, 10);
    if (got < 0 && errno != EINTR) {
      LogFormat("error %d when waitformultipleobject \n", errno);
      failed = true;
      break;
    }
    if (got <= 0) continue;
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
    if (n > 0)
      TakeEchoReply(buffer, static_cast<size_t>(n), datagram, identifier, NetAddress::FromSockaddr(from), targets,
                    NowMs(clock));
  }
  // The empty list sets a failed wait apart from hosts that did not answer, which get 1,000.
  if (failed) return {};
  for (const PingTarget& target : targets) PrintPingResult(target);
  return AveragePingTimes(targets);
}

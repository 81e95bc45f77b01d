/*
 * Runs four UDP checkers on one background thread: Start binds their sockets and then launches
 * Run, which polls them and hands each datagram to Handle with the number of the checker that got
 * it. Handle answers a probe from the same socket, and a relay request from the socket of the
 * checker it names. Callers can change the filter and reported ports while the thread runs,
 * through an atomic and a mutex. Checkers are numbered from 1, while the arrays start at 0.
 */
#include "devnet/nat_checker_servers.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include "common/net/net_io.h"
#include "devnet/devnet_log.h"
#include "platform/network_adapters.h"
#include "service/node/checker_datagram.h"

namespace {

std::string Text(const NetAddress& address) { return NetAddress::ToText(address); }

}  // namespace

bool NatCheckerServers::Start(const std::string& hostA, const std::string& hostB, const uint16_t ports[kCount]) {
  // A second call while running returns true and ignores its arguments.
  if (running_.load()) return true;
  for (auto& count : probes_) count.store(0);
  relays_.store(0);
  for (int i = 0; i < kCount; ++i) {
    hosts_[i] = i < 2 ? hostA : hostB;
    const NetAddress bindTo = NetAddress::Resolve(hosts_[i], ports[i]);
    const sockaddr_in native = bindTo.ToSockaddr();
    sockets_[i] = net::OpenSocket(SOCK_DGRAM, true);
    const int fd = sockets_[i].Get();
    socklen_t length = sizeof native;
    sockaddr_in bound{};
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&native), sizeof native) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
      DevnetLog("nat-checker", "cannot bind " + Text(bindTo));
      // Closes this socket and those bound in earlier rounds, so a failure at checker 3 also frees
      // 1 and 2.
      for (int j = 0; j <= i; ++j) sockets_[j].Close();
      return false;
    }
    // Taken from the bound socket, because a requested port 0 becomes a real port only at bind.
    ports_[i] = ntohs(bound.sin_port);
  }
  running_.store(true);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void NatCheckerServers::Stop() {
  // The thread must end before the sockets close, or Run could poll closed descriptors. With no
  // thread to join, only the closing is left, so the destructor may follow an explicit Stop.
  running_.store(false);
  if (thread_.joinable()) thread_.join();
  for (net::UniqueFd& fd : sockets_) fd.Close();
}

NetAddress NatCheckerServers::Address(int n) const { return NetAddress::Resolve(hosts_[n - 1], ports_[n - 1]); }

void NatCheckerServers::SetReportedPort(int n, uint16_t port) {
  std::lock_guard<std::mutex> guard(lock_);
  reported_[n - 1] = port;
}

void NatCheckerServers::SetSilent(int n, bool silent) {
  std::lock_guard<std::mutex> guard(lock_);
  silent_[n - 1] = silent;
}

void NatCheckerServers::SendFrom(int n, const NetAddress& to, const std::vector<uint8_t>& bytes) {
  const sockaddr_in native = to.ToSockaddr();
  ::sendto(sockets_[n - 1].Get(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&native),
           sizeof native);
}

int NatCheckerServers::FindByAddress(uint32_t hostIp, uint16_t port) const {
  for (int n = 1; n <= kCount; ++n) {
    const NetAddress address = Address(n);
    if (address.HostIp() == hostIp && address.HostPort() == port) return n;
  }
  return 0;
}

void NatCheckerServers::Run() {
  uint8_t buffer[2048];
  while (running_.load()) {
    pollfd fds[kCount];
    for (int i = 0; i < kCount; ++i) fds[i] = {sockets_[i].Get(), POLLIN, 0};
    // The 50 ms timeout lets an idle loop notice that running_ was cleared.
    if (::poll(fds, kCount, 50) <= 0) continue;
    for (int i = 0; i < kCount; ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      sockaddr_in source{};
      socklen_t length = sizeof source;
      const ssize_t got =
          ::recvfrom(sockets_[i].Get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&source), &length);
      if (got > 0) Handle(i + 1, buffer, static_cast<size_t>(got), NetAddress::FromSockaddr(source));
    }
  }
}

void NatCheckerServers::Handle(int n, const uint8_t* data, size_t length, const NetAddress& from) {
  const std::string name = "nat-checker" + std::to_string(n);
  CheckerDatagram in;
  if (!in.Unpack(data, length) || in.magic != kCheckerMagic || in.version != kCheckerVersion) {
    DevnetLog(name, "refused " + std::to_string(length) + " bytes from " + Text(from));
    return;
  }
  uint16_t reported = 0;
  bool silent = false;
  {
    // Copies the settings so the lock is not held while sending.
    std::lock_guard<std::mutex> guard(lock_);
    reported = reported_[n - 1];
    silent = silent_[n - 1];
  }
  if (in.type == kCheckerProbe) {
    // Counted before the silent check, so unanswered probes show up in Probes too.
    probes_[n - 1].fetch_add(1);
    if (silent) return;
    CheckerDatagram reply = in;
    reply.type = kCheckerMappingReply;
    reply.addressA = from.HostIp();
    reply.portA = reported != 0 ? reported : from.HostPort();
    uint8_t bytes[kCheckerDatagramSize];
    reply.Pack(bytes);
    SendFrom(n, from, std::vector<uint8_t>(bytes, bytes + sizeof bytes));
    DevnetLog(name, "probe from " + Text(from) + ": public " + platform::Ipv4ToText(reply.addressA) + ":" +
                        std::to_string(reply.portA));
    return;
  }
  if (in.type != kCheckerRelayRequest) return;
  relays_.fetch_add(1);
  const int named = FindByAddress(in.addressB, in.portB);
  const Filter filter = filter_.load();
  // With two different hosts, a request to checker 1 naming 3 compares hosts_[2] with hosts_[0]
  // and is dropped under SameHostOnly, while one naming 2 passes.
  const bool otherHost = named != 0 && hosts_[named - 1] != hosts_[n - 1];
  if (named == 0 || filter == Filter::None || (filter == Filter::SameHostOnly && otherHost)) {
    DevnetLog(name, "relay request from " + Text(from) + ": no filter reply");
    return;
  }
  CheckerDatagram reply = in;
  reply.type = kCheckerFilterReply;
  reply.addressA = Address(n).HostIp();
  reply.addressB = Address(named).HostIp();
  uint8_t bytes[kCheckerDatagramSize];
  reply.Pack(bytes);
  // Sent from the named checker's socket, so the datagram's source is that checker even though
  // checker n took the request.
  SendFrom(named, from, std::vector<uint8_t>(bytes, bytes + sizeof bytes));
  DevnetLog(name, "relay request from " + Text(from) + ": filter reply from checker " + std::to_string(named));
}

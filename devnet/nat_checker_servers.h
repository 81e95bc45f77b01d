#pragma once
// Four NAT checker servers on two hosts (checkers 1 and 2 on the first, 3 and 4 on the second;
// on one machine 127.0.0.1 and 127.0.0.2 stand for the two hosts), speaking the 22-byte checker
// datagrams: a probe gets a mapping reply with the source address the checker saw, a relay
// request makes the checker it names send a filter reply to the request's source. Tests can
// make the checkers behave as if a NAT stood in between: report other public ports, drop filter
// replies, stay silent.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/net/unique_fd.h"
#include "service/messages/net_address.h"

class NatCheckerServers {
 public:
  static constexpr int kCount = 4;
  // Which filter replies get through the imagined NAT.
  enum class Filter { All, SameHostOnly, None };

  NatCheckerServers() = default;
  ~NatCheckerServers() { Stop(); }
  NatCheckerServers(const NatCheckerServers&) = delete;
  NatCheckerServers& operator=(const NatCheckerServers&) = delete;

  // Binds checkers 1 and 2 on hostA, 3 and 4 on hostB (ports 0: the system picks) and starts
  // serving. False (logged) when a port cannot be had; nothing is left running.
  bool Start(const std::string& hostA, const std::string& hostB, const uint16_t ports[kCount]);
  void Stop();

  std::string Host(int n) const { return hosts_[n - 1]; }
  uint16_t Port(int n) const { return ports_[n - 1]; }
  NetAddress Address(int n) const;

  // The public port checker n reports (0: the port it saw).
  void SetReportedPort(int n, uint16_t port);
  void SetFilter(Filter filter) { filter_.store(filter); }
  // A silent checker answers nothing.
  void SetSilent(int n, bool silent);
  // Sends raw bytes from checker n's socket (tests of refused replies).
  void SendFrom(int n, const NetAddress& to, const std::vector<uint8_t>& bytes);

  // Probes received by checker n, and relay requests received by all.
  int Probes(int n) const { return probes_[n - 1].load(); }
  int Relays() const { return relays_.load(); }

 private:
  void Run();
  void Handle(int n, const uint8_t* data, size_t length, const NetAddress& from);
  int FindByAddress(uint32_t hostIp, uint16_t port) const;

  net::UniqueFd sockets_[kCount];
  std::string hosts_[kCount];
  uint16_t ports_[kCount] = {};
  std::mutex lock_;  // guards reported_ and silent_
  uint16_t reported_[kCount] = {};
  bool silent_[kCount] = {};
  std::atomic<Filter> filter_{Filter::All};
  std::atomic<int> probes_[kCount] = {};
  std::atomic<int> relays_{0};
  std::atomic<bool> running_{false};
  std::thread thread_;
};

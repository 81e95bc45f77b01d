#pragma once
// Finds the node's public address and NAT type with four NAT checker servers (checkers 1 and 2 on
// one host, 3 and 4 on another) and keeps the result in a NatInfo: the mapping type from the
// public ports the checkers report, the filter class from the filter replies that a relay request
// brings. It also runs the UPnP thread that maps the peer port on the gateway, renews that
// mapping while the service runs, and removes it on an orderly stop.
//
// Only 22-byte replies sent from one of the four configured checkers are taken. The record is
// guarded by one lock; readers get copies. Sends go out after the lock is left.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/network_adapters.h"
#include "service/messages/net_address.h"
#include "service/node/datagram_port.h"
#include "service/node/node_links.h"
#include "service/node/peer_record.h"
#include "service/node/upnp_mapper.h"

namespace platform {
class Clock;
}

constexpr uint8_t kNtNoFilter = 1;
constexpr uint8_t kNtAsFilter = 2;
constexpr uint8_t kNtPsFilter = 3;
constexpr uint8_t kNtPublic = 1;
constexpr uint8_t kNtCone = 2;
constexpr uint8_t kNtAsSymm = 3;
constexpr uint8_t kNtPsSymm = 4;

// The NAT log form of a record: three addresses, the class names and the UPnP state;
// "No_NatInfo " without a record.
std::string NatLogText(const NatInfo* info);

class NatChecker final : public NodeNat {
 public:
  static constexpr int kCheckerCount = 4;
  static constexpr uint16_t kDefaultPorts[kCheckerCount] = {11111, 22222, 33333, 44444};

  // Probes and relay requests go out on port, the node's UDP socket; the private address and
  // the gateway are those of the first adapter of adapters with a gateway. The clock times the
  // pause between the probes and the renewal of the UPnP lease; it must outlive the checker.
  NatChecker(NodeConfig& config, DatagramPort& port, platform::Clock& clock, platform::AdapterSource adapters);
  ~NatChecker() override;
  NatChecker(const NatChecker&) = delete;
  NatChecker& operator=(const NatChecker&) = delete;

  // Reads the four checkers from the configuration (defaults for empty hosts and zero ports).
  void LoadCheckers();
  // One detection run: adapter addresses, the UPnP thread (when enabled), the mapping probe to
  // checker 1, 500 ms, then the filter probes to checkers 2, 3 and 4 unless the node is public.
  void Run();
  // A datagram starting AD 23 that reached the node's socket.
  void OnCheckerReply(const uint8_t* data, size_t length, const NetAddress& from);

  NatInfo Info() const;
  // The public port checker n (1..4) reported; 0 while it has not answered.
  uint16_t ReportedPort(int n) const;
  // Host text and port of checker n (1..4) as loaded.
  std::string CheckerHost(int n) const;
  uint16_t CheckerPort(int n) const;

  // The UPnP thread: off by default for objects made by tests; the service turns it on.
  void EnableUpnp(bool on) { upnpEnabled_ = on; }
  // The service's UPnP, set up at the first detection run: the thread maps the peer port, and
  // while the heartbeat server ("HeartSvr" then) is on loopback, a local network on one machine,
  // discovery goes to the stand-in gateway on 127.0.0.1 at localSsdpPort instead of the multicast
  // group. Call before the node starts.
  void ServeUpnp(uint16_t localSsdpPort) { serviceSsdpPort_ = localSsdpPort; }
  // Discovery sent to target and answered by gatewayText instead of the multicast group and the
  // adapter's gateway (a local network, or tests).
  void SetUpnpDiscovery(const NetAddress& target, const std::string& gatewayText);
  UpnpMapper& Mapper() { return mapper_; }
  // Ends the UPnP thread (a discovery or request in progress gives up at once); the mappings stay.
  void StopUpnpThread();
  // Ends the thread and deletes the mappings of the peer port (TCP, then UDP) when it holds them.
  void StopUpnp();
  // Waits until the UPnP thread has made its first attempt (tests); true when it has.
  bool WaitUpnpAttempt(int64_t timeoutMs);
  // Deletes the TCP and UDP mapping of an extra port, when the node holds UPnP mappings.
  void UnmapPort(uint16_t port);

  // NodeNat. RunDetection: the service's UPnP set-up once (ServeUpnp), the checkers read again,
  // one run.
  void RunDetection() override;
  void HandleReply(const uint8_t* data, size_t length, const NetAddress& from) override;
  bool IsFullCone() override;
  void SetPublicAddress(uint32_t ip, uint16_t port) override;
  NatInfo LocalNatInfo() override { return Info(); }
  // A detection has run through: the record describes this node.
  bool HasRun() const { return ran_.load(); }

 private:
  struct Checker {
    std::string host;
    uint16_t port = 0;
  };

  void SendProbe(int n);
  // The checker (1..4) whose resolved address and port equal the host-order pair; 0 for none.
  int FindChecker(uint32_t hostIp, uint16_t port) const;
  NetAddress CheckerAddress(int n) const;
  void Classify();
  void UpnpThread(uint16_t port);
  void PrintState();

  NodeConfig& config_;
  DatagramPort& port_;
  platform::Clock& clock_;
  const platform::AdapterSource adapters_;
  mutable std::mutex lock_;  // guards info_, reported_, checkers_, the printed state
  NatInfo info_;
  uint16_t reported_[kCheckerCount] = {};
  Checker checkers_[kCheckerCount];
  std::string printed_;

  UpnpMapper mapper_;
  bool upnpEnabled_ = false;
  uint16_t serviceSsdpPort_ = 0;  // 0: no service UPnP set-up
  std::once_flag servicePrepared_;
  std::atomic<bool> ran_{false};
  std::atomic<bool> upnpRunning_{false};
  std::atomic<bool> upnpAttempted_{false};
  std::atomic<uint16_t> mappedPort_{0};
  std::mutex upnpLock_;  // guards the thread slot and the stop
  std::thread upnpThread_;
};

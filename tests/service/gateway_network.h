#pragma once
// A small internet in network namespaces, for downloads through real gateways. A "public"
// network (the bridge br0 in the namespace "pub") holds the stand-in servers (203.0.113.1, and
// 203.0.113.2 for the second NAT checker host; the same namespace routes for 198.51.100.254 and
// 192.0.2.254), the STUN responder miniupnpd asks (203.0.113.1:3478) and a reachable host p1
// (203.0.113.3). Three gateways translate with iptables MASQUERADE and let in only what was asked
// for:
//   ga  198.51.100.10  port-restricted cone; Debian's miniupnpd serves UPnP to host a1
//                      (192.0.2.2) only: host a2 (192.0.2.6) finds no UPnP gateway;
//   gb  203.0.113.20   symmetric for host b1 (192.0.2.10: a random port per connection),
//                      port-restricted cone for host b2 (192.0.2.14);
//   gf  192.0.2.130    full cone: everything unsolicited goes to its one host f1 (192.0.2.18).
// Each host sits on a /30 link of its own to its gateway. The gateways' public addresses lie in
// three different /24 networks (a node takes a peer behind a gateway whose public address shares
// its own /24 for one of its own network). Every address is a documentation address and nothing
// leaves the namespaces; the gateways' rules are legacy iptables, the tables miniupnpd writes.
// Everything goes with the lab.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/netns_lab.h"
#include "tests/support/stun_responder.h"

struct LabHost {
  std::string name;     // its namespace's short name
  std::string gateway;  // its gateway's namespace; "pub" for the reachable host
  std::string ip;
  std::string gatewayIp;  // the next hop
  uint32_t uid = 0;       // the account it logs in as
  uint16_t peerPort = 0;  // "VornPort", different on every host
};

class GatewayNetwork {
 public:
  static constexpr const char* kServerIp = "203.0.113.1";
  static constexpr const char* kSecondCheckerIp = "203.0.113.2";
  static constexpr const char* kUpnpGatewayIp = "198.51.100.10";

  explicit GatewayNetwork(testsupport::NetnsLab& lab) : lab_(lab) {}
  GatewayNetwork(const GatewayNetwork&) = delete;
  GatewayNetwork& operator=(const GatewayNetwork&) = delete;

  // Namespaces, links, addresses, routes and the gateways' rules; false with the reason.
  bool Build(std::string& why);
  // miniupnpd on ga, its configuration, lease file and output in folder; false with the reason.
  bool StartMiniupnpd(const std::string& folder, std::string& why);

  static const std::vector<LabHost>& Hosts();
  static const LabHost& Host(const std::string& name);
  testsupport::NetnsLab& Lab() { return lab_; }

  // miniupnpd's port forwards (ga's MINIUPNPD chain of the nat table), one rule a line.
  std::string UpnpRules();
  std::string MiniupnpdOutput() const;

 private:
  bool Veth(const std::string& ns, const std::string& device, const std::string& peerNs, const std::string& peerDevice);
  bool Address(const std::string& ns, const std::string& device, const std::string& cidr);
  bool Forwarding(const std::string& ns);
  bool Iptables(const std::string& ns, std::vector<std::string> args);
  bool PublicSide(const std::string& ns, const std::string& cidr, const std::string& via);
  bool Firewall(const std::string& gateway);

  testsupport::NetnsLab& lab_;
  testsupport::StunResponder stun_;
  std::unique_ptr<testsupport::LabProcess> miniupnpd_;
};

/*
 * Builds the lab by running ip, sysctl and iptables in its namespaces. Build goes from namespaces
 * to the public bridge, the gateways' uplinks, the hosts' links and last the firewall rules; once
 * a step fails, the later ones are skipped and the lab's failure text becomes the reason. The host
 * table supplies the addresses for links, routes and rules alike. StartMiniupnpd needs a built
 * network, since it uses the public addresses, the link lan0 and the MINIUPNPD chains made there.
 */
#include "tests/service/gateway_network.h"

#include <fstream>

#include "tests/support/file_bytes.h"
#include "tests/support/wait_until.h"

namespace {

// Rules must be written and listed with the same variant: the nft one keeps its own tables and
// would not show these.
constexpr const char* kIptables = "iptables-legacy";
constexpr int kMiniupnpdStartMs = testsupport::kWaitBoundMs;
// The STUN server miniupnpd asks, on the public network.
constexpr const char* kStunIp = "203.0.113.1";
constexpr uint16_t kStunPort = 3478;

struct GatewaySide {
  const char* name;
  const char* cidr;  // its public address
  const char* via;   // the public network's router
};

const GatewaySide kGateways[] = {
    {"ga", "198.51.100.10/24", "198.51.100.254"},
    {"gb", "203.0.113.20/24", "203.0.113.1"},
    {"gf", "192.0.2.130/25", "192.0.2.254"},
};

// The public network's own addresses: the servers, the second checker host and the routers of
// the gateways' networks.
const char* const kPublicAddresses[] = {"203.0.113.1/24", "203.0.113.2/24", "198.51.100.254/24", "192.0.2.254/25"};

}  // namespace

const std::vector<LabHost>& GatewayNetwork::Hosts() {
  static const std::vector<LabHost> hosts = {
      {"p1", "pub", "203.0.113.3", "203.0.113.1", 10011, 30711}, {"a1", "ga", "192.0.2.2", "192.0.2.1", 10012, 30712},
      {"a2", "ga", "192.0.2.6", "192.0.2.5", 10013, 30713},      {"b1", "gb", "192.0.2.10", "192.0.2.9", 10014, 30714},
      {"b2", "gb", "192.0.2.14", "192.0.2.13", 10015, 30715},    {"f1", "gf", "192.0.2.18", "192.0.2.17", 10016, 30716},
  };
  return hosts;
}

const LabHost& GatewayNetwork::Host(const std::string& name) {
  for (const LabHost& host : Hosts()) {
    if (host.name == name) return host;
  }
  // An unknown name gives the first entry, p1, and no error.
  return Hosts().front();
}

bool GatewayNetwork::Build(std::string& why) {
  // The namespaces come first because a link is created with its far end already in the peer's
  // namespace.
  bool ok = lab_.Add("pub");
  for (const GatewaySide& gateway : kGateways) ok = ok && lab_.Add(gateway.name);
  for (const LabHost& host : Hosts()) ok = ok && lab_.Add(host.name);

  const std::string pub = lab_.Name("pub");
  // One bridge carries all the public subnets, and pub forwards between them, so gateways in
  // different subnets reach each other through it.
  ok = ok && lab_.Run({"ip", "-n", pub, "link", "add", "name", "br0", "type", "bridge"}) &&
       lab_.Run({"ip", "-n", pub, "link", "set", "br0", "up"}) && Forwarding("pub");
  for (const char* cidr : kPublicAddresses) ok = ok && Address("pub", "br0", cidr);

  for (const GatewaySide& gateway : kGateways) {
    // The far end in pub is named after the gateway, which keeps the names on the bridge distinct.
    // The address has to be set before the default route, whose next hop must be reachable.
    ok = ok && Forwarding(gateway.name) && Veth(gateway.name, "wan", "pub", gateway.name) &&
         PublicSide(gateway.name, gateway.cidr, gateway.via);
  }
  // Counts LAN devices per gateway: a1 gets lan0 and a2 lan1 on ga. The miniupnpd configuration
  // relies on lan0 being a1's link.
  int lanIndex[3] = {0, 0, 0};
  for (const LabHost& host : Hosts()) {
    if (!ok) break;
    if (host.gateway == "pub") {
      // A public host hangs directly on the bridge with a /24 address, so it needs no LAN device
      // and no translation.
      ok = Veth(host.name, "eth0", "pub", host.name) && PublicSide(host.name, host.ip + "/24", host.gatewayIp);
      continue;
    }
    const size_t g = host.gateway == "ga" ? 0 : host.gateway == "gb" ? 1 : 2;
    const std::string lan = "lan" + std::to_string(lanIndex[g]++);
    ok = Veth(host.name, "eth0", host.gateway, lan) && Address(host.name, "eth0", host.ip + "/30") &&
         Address(host.gateway, lan, host.gatewayIp + "/30") &&
         lab_.Exec(host.name, {"ip", "route", "add", "default", "via", host.gatewayIp});
  }
  for (const GatewaySide& gateway : kGateways) ok = ok && Firewall(gateway.name);
  if (!ok) why = "the network could not be built:\n" + lab_.Failure();
  return ok;
}

bool GatewayNetwork::Veth(const std::string& ns, const std::string& device, const std::string& peerNs,
                          const std::string& peerDevice) {
  // One command makes both ends, each in its own namespace, so every host can call its device
  // eth0. Both must be up before the link carries anything.
  const bool made = lab_.Run({"ip", "-n", lab_.Name(ns), "link", "add", device, "type", "veth", "peer", "name",
                              peerDevice, "netns", lab_.Name(peerNs)}) &&
                    lab_.Run({"ip", "-n", lab_.Name(ns), "link", "set", device, "up"}) &&
                    lab_.Run({"ip", "-n", lab_.Name(peerNs), "link", "set", peerDevice, "up"});
  // Every link into the public namespace hangs on its bridge.
  if (made && peerNs == "pub")
    return lab_.Run({"ip", "-n", lab_.Name(peerNs), "link", "set", peerDevice, "master", "br0"});
  return made;
}

bool GatewayNetwork::Address(const std::string& ns, const std::string& device, const std::string& cidr) {
  return lab_.Run({"ip", "-n", lab_.Name(ns), "address", "add", cidr, "dev", device});
}

bool GatewayNetwork::Forwarding(const std::string& ns) {
  // Forwarding is a setting of each network namespace, so it is written from inside ns and leaves
  // the machine's own alone.
  return lab_.Exec(ns, {"sysctl", "-qw", "net.ipv4.ip_forward=1"});
}

bool GatewayNetwork::Iptables(const std::string& ns, std::vector<std::string> args) {
  // args is a copy, so the program name can go in front of it.
  args.insert(args.begin(), kIptables);
  return lab_.Exec(ns, args);
}

bool GatewayNetwork::PublicSide(const std::string& ns, const std::string& cidr, const std::string& via) {
  // Of the namespaces passed here only p1 is a host; the gateways call their public device wan.
  const std::string device = ns == "p1" ? "eth0" : "wan";
  return Address(ns, device, cidr) && lab_.Exec(ns, {"ip", "route", "add", "default", "via", via});
}

// Rules apply in order, so the accepting ones stand before the drop. For ga, miniupnpd's FORWARD
// chain is inserted as rule 2, behind the one for established connections, and its POSTROUTING
// chain goes ahead of the MASQUERADE rule, which would otherwise match first.
bool GatewayNetwork::Firewall(const std::string& gateway) {
  if (gateway == "gf") {
    // Full cone: the mapping keeps the host's port and takes anyone's packets to it.
    return Iptables(gateway, {"-t", "nat", "-A", "POSTROUTING", "-o", "wan", "-j", "MASQUERADE"}) &&
           Iptables(gateway,
                    {"-t", "nat", "-A", "PREROUTING", "-i", "wan", "-j", "DNAT", "--to-destination", Host("f1").ip});
  }
  // "lan+" matches every device whose name starts with lan. The INPUT rules concern packets to the
  // gateway itself: answers to its own queries, such as STUN, come in from wan and the rest is
  // dropped, while the LAN side stays open for UPnP requests.
  bool ok =
      Iptables(gateway, {"-P", "FORWARD", "DROP"}) &&
      Iptables(gateway, {"-A", "FORWARD", "-m", "conntrack", "--ctstate", "ESTABLISHED,RELATED", "-j", "ACCEPT"}) &&
      Iptables(gateway, {"-A", "FORWARD", "-i", "lan+", "-o", "wan", "-j", "ACCEPT"}) &&
      Iptables(gateway,
               {"-A", "INPUT", "-i", "wan", "-m", "conntrack", "--ctstate", "ESTABLISHED,RELATED", "-j", "ACCEPT"}) &&
      Iptables(gateway, {"-A", "INPUT", "-i", "wan", "-j", "DROP"});
  // The two hosts get separate rules by source address; without --random, b2 keeps its source port
  // where that is free.
  if (gateway == "gb") {
    // b1's gateway maps every connection to a port of its own: symmetric.
    return ok &&
           Iptables(gateway, {"-t", "nat", "-A", "POSTROUTING", "-s", Host("b1").ip, "-o", "wan", "-j", "MASQUERADE",
                              "--random"}) &&
           Iptables(gateway, {"-t", "nat", "-A", "POSTROUTING", "-s", Host("b2").ip, "-o", "wan", "-j", "MASQUERADE"});
  }
  // ga, with the chains miniupnpd fills with its port forwards.
  return ok && Iptables(gateway, {"-t", "nat", "-A", "POSTROUTING", "-o", "wan", "-j", "MASQUERADE"}) &&
         Iptables(gateway, {"-t", "nat", "-N", "MINIUPNPD"}) &&
         Iptables(gateway, {"-t", "nat", "-A", "PREROUTING", "-i", "wan", "-j", "MINIUPNPD"}) &&
         Iptables(gateway, {"-t", "nat", "-N", "MINIUPNPD-POSTROUTING"}) &&
         Iptables(gateway, {"-t", "nat", "-I", "POSTROUTING", "-o", "wan", "-j", "MINIUPNPD-POSTROUTING"}) &&
         Iptables(gateway, {"-t", "mangle", "-N", "MINIUPNPD"}) &&
         Iptables(gateway, {"-t", "mangle", "-A", "PREROUTING", "-i", "wan", "-j", "MINIUPNPD"}) &&
         Iptables(gateway, {"-N", "MINIUPNPD"}) &&
         Iptables(gateway, {"-I", "FORWARD", "2", "-i", "wan", "!", "-o", "wan", "-j", "MINIUPNPD"});
}

bool GatewayNetwork::StartMiniupnpd(const std::string& folder, std::string& why) {
  const std::string config = folder + "/miniupnpd.conf";
  // UPnP for a1's link only, forwards to a1 alone. The public address is a documentation
  // address, which miniupnpd refuses as a given one (reserved) and takes only once STUN has told
  // it that the address is open from outside. The device describes itself as an IGD of version
  // 1, whose WANIPConnection:1 the node uses.
  bool answering = false;
  // The responder must answer before the daemon starts and asks it. If the namespace cannot be
  // entered, answering stays false and the check below reports it.
  testsupport::InNamespace(lab_.Name("pub"), [&] { answering = stun_.Start(kStunIp, kStunPort); });
  if (!answering) {
    why = "the STUN responder did not start";
    return false;
  }
  // Port 0 lets the system choose the HTTP port. The permission lines are tried in order, so the
  // final deny catches what the allow line for a1 did not match.
  testsupport::WriteBytes(config,
                          "ext_ifname=wan\n"
                          "ext_perform_stun=yes\n"
                          "ext_stun_host=" +
                              std::string(kStunIp) +
                              "\n"
                              "ext_stun_port=" +
                              std::to_string(kStunPort) +
                              "\n"
                              "listening_ip=lan0\n"
                              "http_port=0\n"
                              "enable_natpmp=no\n"
                              "enable_upnp=yes\n"
                              "secure_mode=yes\n"
                              "system_uptime=no\n"
                              "force_igd_desc_v1=yes\n"
                              "lease_file=" +
                              folder +
                              "/miniupnpd.leases\n"
                              "uuid=3e0b1cb0-5e7a-4c19-9a1b-000000000019\n"
                              "allow 1024-65535 " +
                              Host("a1").ip +
                              "/32 1024-65535\n"
                              "deny 0-65535 0.0.0.0/0 0-65535\n");
  std::vector<std::string> argv = lab_.Launcher("ga");
  // -d keeps the daemon in the foreground, so LabProcess holds the process itself and its output
  // reaches the file searched below.
  for (const char* arg : {"miniupnpd", "-d", "-f"}) argv.push_back(arg);
  argv.push_back(config);
  argv.push_back("-P");
  argv.push_back(folder + "/miniupnpd.pid");
  miniupnpd_ = std::make_unique<testsupport::LabProcess>(argv, folder + "/miniupnpd.out");
  if (!miniupnpd_->Started()) {
    why = "miniupnpd did not start";
    return false;
  }
  // It serves once its HTTP port is open.
  const bool serves = testsupport::WaitUntil(
      [&] { return MiniupnpdOutput().find("HTTP listening on port") != std::string::npos || !miniupnpd_->Running(); },
      kMiniupnpdStartMs);
  // The wait also ends when the daemon exits, so its success alone does not mean that it serves;
  // the output is searched once more.
  if (!serves || MiniupnpdOutput().find("HTTP listening on port") == std::string::npos) {
    why = "miniupnpd does not serve:\n" + MiniupnpdOutput();
    return false;
  }
  return true;
}

std::string GatewayNetwork::UpnpRules() {
  // -S prints the chain's own -N line first, so the text is not empty even without forwards.
  const testsupport::CommandResult rules =
      testsupport::RunCommand({"ip", "netns", "exec", lab_.Name("ga"), kIptables, "-t", "nat", "-S", "MINIUPNPD"});
  return rules.output;
}

std::string GatewayNetwork::MiniupnpdOutput() const {
  // Empty until StartMiniupnpd has created the process; after that the file is read afresh on each
  // call.
  return miniupnpd_ ? testsupport::ReadBytes(miniupnpd_->OutputPath()) : std::string();
}

/*
 * RunDetection loads the checker addresses and sends probes through the shared datagram port; the
 * replies come in through HandleReply, which records the public port each checker saw and
 * classifies the NAT by comparing them. The addresses must be loaded before probing, as replies
 * from unknown senders are dropped. Beside this, a UPnP thread maps the port on the gateway and
 * renews the lease until it is stopped. One lock guards the results and checker addresses, another
 * the start and stop of the thread.
 */
#include "service/node/nat_checker.h"

#include <arpa/inet.h>

#include <cstdio>
#include <utility>

#include "common/log.h"
#include "common/log_quote.h"
#include "common/process_utils.h"
#include "platform/clock.h"
#include "platform/network_adapters.h"
#include "platform/thread_name.h"
#include "service/node/checker_datagram.h"

namespace {

// The default hosts of the two checker hosts: this machine, as two addresses.
const char* const kDefaultHosts[2] = {"127.0.0.1", "127.0.0.2"};

std::string Endpoint(uint32_t hostIp, uint16_t port) {
  return platform::Ipv4ToText(hostIp) + ":" + std::to_string(port);
}

// The names end in a space because the log texts join them directly.
const char* FilterName(uint8_t filter) {
  switch (filter) {
    case kNtNoFilter:
      return "NT_NO_FILTER ";
    case kNtAsFilter:
      return "NT_AS_FILTER ";
    case kNtPsFilter:
      return "NT_PS_FILTER ";
    default:
      return "CANT ";
  }
}

const char* PortMapName(uint8_t portMap) {
  switch (portMap) {
    case kNtPublic:
      return "NT_PUBLIC ";
    case kNtCone:
      return "NT_CONE ";
    case kNtAsSymm:
      return "NT_AS_SYMM ";
    case kNtPsSymm:
      return "NT_PS_SYMM ";
    default:
      return "CANT ";
  }
}

}  // namespace

std::string NatLogText(const NatInfo* info) {
  if (info == nullptr) return "No_NatInfo ";
  return Endpoint(info->gateIp, 0) + " " + Endpoint(info->privateIp, info->privatePort) + " " +
         Endpoint(info->publicIp, info->publicPort) + " " + FilterName(info->filter) + PortMapName(info->portMap) +
         (info->upnp ? "UPnPOpened " : "UPnPNotOpened ");
}

// The mapper is built from the member, as the parameter has been moved from by then; adapters_
// must therefore stay declared before mapper_.
NatChecker::NatChecker(NodeConfig& config, DatagramPort& port, platform::Clock& clock, platform::AdapterSource adapters)
    : config_(config), port_(port), clock_(clock), adapters_(std::move(adapters)), mapper_(adapters_) {
  if (std::optional<platform::AdapterInfo> adapter = FindAdapterWithGateway(adapters_)) {
    info_.gateIp = adapter->gateway;
    info_.privateIp = adapter->ip;
  }
}

NatChecker::~NatChecker() { StopUpnp(); }

// The table is built in a local copy and stored at the end, so a slow name lookup never holds the
// lock.
void NatChecker::LoadCheckers() {
  Checker loaded[kCheckerCount];
  for (int i = 0; i < kCheckerCount; ++i) {
    std::string host = config_.GetString("CheckerIP" + std::to_string(i + 1));
    // Two checkers share each default host: index 1 gives 1 / 2 = 0, the first host, and index 2
    // gives the second.
    if (host.empty()) host = kDefaultHosts[i / 2];
    // A name becomes its dotted address once; one that does not resolve is tried at every use.
    if (inet_addr(host.c_str()) == INADDR_NONE) {
      NetAddress resolved;
      if (ResolveNetAddress(resolved, host.c_str(), 0)) host = platform::Ipv4ToText(resolved.HostIp());
    }
    loaded[i].host = host;
    const int32_t port = config_.GetInt("CheckerPort" + std::to_string(i + 1));
    // The range is tested before the cast, which would turn 70000 into 4464.
    loaded[i].port = port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kDefaultPorts[i];
  }
  std::lock_guard<std::mutex> guard(lock_);
  for (int i = 0; i < kCheckerCount; ++i) checkers_[i] = loaded[i];
}

// n counts from 1 and is not checked here. The entry is copied so that the name lookup runs
// without the lock.
NetAddress NatChecker::CheckerAddress(int n) const {
  Checker checker;
  {
    std::lock_guard<std::mutex> guard(lock_);
    checker = checkers_[n - 1];
  }
  return NetAddress::Resolve(checker.host, checker.port);
}

// Returns the checker's number from 1, or 0 for no match. It takes lock_ through CheckerAddress,
// so it must not be called with that lock held.
int NatChecker::FindChecker(uint32_t hostIp, uint16_t port) const {
  for (int n = 1; n <= kCheckerCount; ++n) {
    const NetAddress address = CheckerAddress(n);
    if (address.port != 0 && address.HostIp() == hostIp && address.HostPort() == port) return n;
  }
  return 0;
}

void NatChecker::SendProbe(int n) {
  std::string ipText;
  CheckerDatagram probe;
  probe.type = kCheckerProbe;
  probe.addressA = GetLocalAdapterIp(adapters_, ipText);
  probe.portA = static_cast<uint16_t>(config_.GetInt("VornPort"));
  const NetAddress to = CheckerAddress(n);
  probe.addressB = to.HostIp();
  probe.portB = to.HostPort();
  uint8_t bytes[kCheckerDatagramSize];
  probe.Pack(bytes);
  if (to.port == 0) return;  // an unresolvable checker gets no usable probe
  port_.SendRaw(to, bytes, sizeof bytes);
}

void NatChecker::Run() {
  {
    std::optional<platform::AdapterInfo> adapter = FindAdapterWithGateway(adapters_);
    std::lock_guard<std::mutex> guard(lock_);
    // Read anew at every run, so a changed network is noticed; without an adapter both addresses
    // become 0.
    info_.gateIp = adapter ? adapter->gateway : 0;
    info_.privateIp = adapter ? adapter->ip : 0;
  }
  if (upnpEnabled_) {
    std::lock_guard<std::mutex> guard(upnpLock_);
    // A finished thread stays joinable until it is joined, so repeated runs do not start a second
    // one.
    if (!upnpThread_.joinable()) {
      const uint16_t port = static_cast<uint16_t>(config_.GetInt("VornPort"));
      // Set before the thread starts, or its renewal loop could find the flag false and end at
      // once.
      upnpRunning_.store(true);
      upnpThread_ = std::thread([this, port] { UpnpThread(port); });
    }
  }
  // Each probe goes out twice because UDP may lose a datagram.
  SendProbe(1);
  SendProbe(1);
  // This gives checker 1 half a second to answer. If its reply shows a public address, the other
  // checkers need not be asked.
  clock_.SleepMs(500);
  if (Info().portMap != kNtPublic) {
    for (int n = 2; n <= kCheckerCount; ++n) {
      SendProbe(n);
      SendProbe(n);
    }
  }
}

void NatChecker::OnCheckerReply(const uint8_t* data, size_t length, const NetAddress& from) {
  CheckerDatagram reply;
  if (!reply.Unpack(data, length) || reply.magic != kCheckerMagic || reply.version != kCheckerVersion) return;
  if (FindChecker(from.HostIp(), from.HostPort()) == 0) return;  // not one of ours

  if (reply.type == kCheckerFilterReply) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      // No filter is a final result: a later reply with equal addresses cannot take it back,
      // whatever order the replies arrive in.
      if (info_.filter == kNtNoFilter) return;
      info_.filter = reply.addressA != reply.addressB ? kNtNoFilter : kNtAsFilter;
    }
    PrintState();
    return;
  }
  if (reply.type != kCheckerMappingReply) return;

  const int checker = FindChecker(reply.addressB, reply.portB);
  {
    std::lock_guard<std::mutex> guard(lock_);
    // A public address is final too, so late replies change neither the address nor the classes.
    if (info_.portMap == kNtPublic) return;
    info_.publicIp = reply.addressA;
    info_.publicPort = reply.portA;
    // The checker saw the adapter's own address, so nothing translates it and there are no ports
    // to compare.
    if (info_.publicIp == info_.privateIp) {
      info_.portMap = kNtPublic;
      info_.filter = kNtNoFilter;
    } else {
      // A reply that names no known checker leaves the port table as it is.
      if (checker != 0) reported_[checker - 1] = info_.publicPort;
      Classify();
    }
  }
  // Info takes the lock again, so this stands outside the block above. A public node already has
  // its filter class and skips the relay.
  if (checker == 1 && Info().portMap != kNtPublic) {
    // Ask checker 1 to have checker 3, then checker 2, send a filter reply to our public side.
    CheckerDatagram relay = reply;
    relay.magic = kCheckerMagic;
    relay.version = kCheckerVersion;
    relay.type = kCheckerRelayRequest;
    relay.addressA = from.HostIp();
    relay.portA = from.HostPort();
    for (int named : {3, 2}) {
      const NetAddress target = CheckerAddress(named);
      relay.addressB = target.HostIp();
      relay.portB = target.HostPort();
      uint8_t bytes[kCheckerDatagramSize];
      relay.Pack(bytes);
      port_.SendRaw(from, bytes, sizeof bytes);
    }
  }
  PrintState();
}

// The caller holds lock_. A port of 0 means no report yet and matches nothing. Equal ports across
// the pairs 1-2 and 3-4 give a cone; equal ports only within a pair give kNtAsSymm. With 40000,
// 40000, 40010, 40010 the result is kNtAsSymm, and a third port of 40000 would make it a cone. A
// single report gives kNtPsSymm for the time being, until later replies bring a match.
void NatChecker::Classify() {
  const uint16_t p1 = reported_[0], p2 = reported_[1], p3 = reported_[2], p4 = reported_[3];
  if ((p1 != 0 && (p1 == p3 || p1 == p4)) || (p2 != 0 && (p2 == p3 || p2 == p4))) {
    info_.portMap = kNtCone;
  } else if ((p1 != 0 && p1 == p2) || (p3 != 0 && p3 == p4)) {
    info_.portMap = kNtAsSymm;
  } else {
    info_.portMap = kNtPsSymm;
  }
}

// One console line whenever the classes or the UPnP state change.
void NatChecker::PrintState() {
  NatInfo info;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The addresses are not part of the compared text, so a new address alone prints nothing.
    const std::string state = std::string(FilterName(info_.filter)) + PortMapName(info_.portMap) +
                              (info_.upnp ? "UPnPOpened " : "UPnPNotOpened ");
    if (state == printed_) return;
    printed_ = state;
    info = info_;
  }
  LogPrintf("NAT type: %s", NatLogText(&info).c_str());
}

NatInfo NatChecker::Info() const {
  std::lock_guard<std::mutex> guard(lock_);
  return info_;
}

// Numbers outside the range give 0, the same as a checker that has not reported.
uint16_t NatChecker::ReportedPort(int n) const {
  std::lock_guard<std::mutex> guard(lock_);
  return n >= 1 && n <= kCheckerCount ? reported_[n - 1] : 0;
}

std::string NatChecker::CheckerHost(int n) const {
  std::lock_guard<std::mutex> guard(lock_);
  return n >= 1 && n <= kCheckerCount ? checkers_[n - 1].host : std::string();
}

uint16_t NatChecker::CheckerPort(int n) const {
  std::lock_guard<std::mutex> guard(lock_);
  return n >= 1 && n <= kCheckerCount ? checkers_[n - 1].port : 0;
}

void NatChecker::SetUpnpDiscovery(const NetAddress& target, const std::string& gatewayText) {
  mapper_.SetDiscovery(target, gatewayText);
}

void NatChecker::UpnpThread(uint16_t port) {
  platform::NameThisThread("upnp-map");
  // Each step needs the result of the one before, so the first failure ends the chain.
  const bool ready = mapper_.Discover() && mapper_.GetDescription() && mapper_.GetExternalIPAddress();
  bool mapped = ready && mapper_.MapPort(port);
  if (mapped) {
    // Tells StopUpnp which port to remove from the gateway.
    mappedPort_.store(port);
    {
      std::lock_guard<std::mutex> guard(lock_);
      info_.upnp = true;
    }
    LogPrintf("UPnP: port %u mapped (UDP and TCP) on %s, external address %s", port,
              QuoteForLog(mapper_.Host()).c_str(), QuoteForLog(mapper_.ExternalAddress()).c_str());
    PrintState();
  }
  // Set after a failure as well, so that WaitUpnpAttempt does not sit out its whole time.
  upnpAttempted_.store(true);
  // The lease is renewed at half its length while the service runs.
  while (mapped && upnpRunning_.load()) {
    // Seconds times 500 is half the lease in milliseconds: a lease of 3600 s would be renewed
    // every 1,800,000 ms. A failed renewal is only logged and tried again after the next wait.
    if (!clock_.SleepUntilWoken(UpnpMapper::kLeaseSeconds * 500LL, upnpRunning_)) break;
    if (!mapper_.MapPort(port)) LogPrintf("UPnP: renewing the mapping of port %u failed", port);
  }
}

// True means that the attempt is over, not that it succeeded. A timeout of 0 returns the present
// state at once.
bool NatChecker::WaitUpnpAttempt(int64_t timeoutMs) {
  for (int64_t waited = 0; waited < timeoutMs; waited += 10) {
    if (upnpAttempted_.load()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return upnpAttempted_.load();
}

void NatChecker::StopUpnpThread() {
  std::lock_guard<std::mutex> guard(upnpLock_);
  // Cleared before the wake-up, so that the woken thread finds it false.
  upnpRunning_.store(false);
  // A thread waiting to renew the lease ends its wait; one still discovering or mapping gives up
  // at once; later deletes run normally.
  clock_.Wake();
  mapper_.SetAborted(true);
  // Joined while upnpLock_ is held, so the UPnP thread must never take that lock.
  if (upnpThread_.joinable()) upnpThread_.join();
  mapper_.SetAborted(false);
}

// The thread is joined first; otherwise a renewal could bring the mapping back after its removal.
void NatChecker::StopUpnp() {
  StopUpnpThread();
  std::lock_guard<std::mutex> guard(upnpLock_);
  // The exchange leaves 0 behind, so a second stop finds no port and deletes nothing.
  const uint16_t port = mappedPort_.exchange(0);
  if (port == 0) return;
  mapper_.DeletePortMapping(port, 0);
  mapper_.DeletePortMapping(port, kUpnpUdp);
  std::lock_guard<std::mutex> infoGuard(lock_);
  info_.upnp = false;
}

void NatChecker::UnmapPort(uint16_t port) {
  if (!Info().upnp) return;
  mapper_.DeletePortMapping(port, 0);
  mapper_.DeletePortMapping(port, kUpnpUdp);
}

void NatChecker::RunDetection() {
  if (serviceSsdpPort_ != 0) {
    // Done at the first detection only; a "HeartSvr" changed later has no effect on the discovery
    // target.
    std::call_once(servicePrepared_, [this] {
      EnableUpnp(true);
      const NetAddress heart = NetAddress::Resolve(config_.GetString("HeartSvr"), 0);
      // The top byte 127 marks a loopback address, as in 0x7F000001 >> 24 = 127.
      if ((heart.HostIp() >> 24) == 127) {
        SetUpnpDiscovery(NetAddress::SetHostOrder(0x7F000001, serviceSsdpPort_), "127.0.0.1");
      }
    });
  }
  LoadCheckers();
  Run();
  const uint16_t port = static_cast<uint16_t>(config_.GetInt("VornPort"));
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The port of the first detection stays, even if the configured one changes later.
    if (info_.privatePort == 0) info_.privatePort = port;
  }
  // Says that the probes are out and the port is recorded; replies may still arrive afterwards.
  ran_.store(true);
}

void NatChecker::HandleReply(const uint8_t* data, size_t length, const NetAddress& from) {
  OnCheckerReply(data, length, from);
}

bool NatChecker::IsFullCone() { return Info().IsFullCone(); }

// The classes stay as they are, and the next mapping reply replaces these values unless the node
// is already classed as public.
void NatChecker::SetPublicAddress(uint32_t ip, uint16_t port) {
  std::lock_guard<std::mutex> guard(lock_);
  info_.publicIp = ip;
  info_.publicPort = port;
}

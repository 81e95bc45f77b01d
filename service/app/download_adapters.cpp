/*
 * Forwards the download side's reports and its routing questions to the service's own parts. The
 * "YZC" value is looked up in the server directory at each report, while NAT, port and address
 * questions go to the node or the NAT checker.
 */
#include "service/app/download_adapters.h"

#include "service/app/service_links.h"
#include "service/foundation/download_report.h"
#include "service/foundation/log_uploader.h"
#include "service/foundation/server_directory.h"
#include "service/node/nat_checker.h"
#include "service/node/peer_node.h"

void DirectoryReportOutlet::Send(DownloadReport& report, uint64_t fileSize) {
  SendDownloadReport(sender_, report, fileSize, directory_.GetValue("YZC"));
}

std::optional<NatInfo> NodeRoutes::OwnNat() {
  // Until the checker has run the answer is empty, which callers must tell apart from a known NAT.
  if (!checker_.HasRun()) return std::nullopt;
  return checker_.Info();
}

std::optional<NatInfo> NodeRoutes::PeerNat(uint32_t uid) {
  PeerRecordPtr record = node_.FindPeerSlot(uid);
  if (!record) return std::nullopt;
  // The lambda returns nat by value, so the caller gets a copy and no reference into the shared
  // record.
  return record->Locked([](const PeerState& peer) { return peer.nat; });
}

bool NodeRoutes::HasNoPublicPort() { return node_.HasNoPublicPort(); }

bool NodeRoutes::IsFullConeNat() { return node_.IsFullConeNat(); }

bool NodeRoutes::HasUpnpMapping() { return checker_.Info().upnp; }

bool NodeRoutes::MapPort(uint16_t port) { return checker_.Mapper().MapPort(port); }

void NodeRoutes::UnmapPort(uint16_t port) { checker_.UnmapPort(port); }

NetAddress NodeRoutes::HeartbeatAddress() { return node_.GetFunctionAddress(); }

bool NodeRoutes::MayConnectTo(uint32_t hostIp) {
  return IsAllowedPeerTarget(hostIp, node_.GetFunctionAddress().HostIp());
}

void NodeRoutes::QueueNatLog(const std::string& text) { log_.QueueNatLog(text); }

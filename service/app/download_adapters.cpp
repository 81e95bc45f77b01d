#include "service/app/download_adapters.h"

#include "common/log.h"
#include "platform/network_adapters.h"
#include "service/app/service_links.h"
#include "service/foundation/download_report.h"
#include "service/foundation/log_uploader.h"
#include "service/foundation/server_directory.h"
#include "service/node/nat_checker.h"
#include "service/node/peer_node.h"

OwnIdentity NodeDownloadPeers::Identity() {
  const SignedCard card = node_.GetCard();
  return OwnIdentity{card.UserId(), card.Level(), card.Ip(), card.Points()};
}

bool NodeDownloadPeers::RequestUserInfo(const std::vector<uint32_t>& uids) { return node_.RequestUserInfo(uids, true); }

std::optional<PeerContact> NodeDownloadPeers::FindPeer(uint32_t uid) {
  PeerRecordPtr record = node_.FindPeerSlot(uid);
  if (!record) return std::nullopt;
  const PeerContact contact =
      record->Locked([](const PeerState& peer) { return PeerContact{peer.ip, peer.port, peer.inGateway}; });
  // A peer behind a gateway is reached by its NAT record: its table entry may hold no port.
  if (contact.ip == 0 || (contact.port == 0 && !contact.behindNat)) return std::nullopt;
  if (!IsAllowedPeerTarget(contact.ip, node_.GetFunctionAddress().HostIp())) {
    LogPrintf("Peer %u is at %s, where no peer can be: not used", uid, platform::Ipv4ToText(contact.ip).c_str());
    return std::nullopt;
  }
  return contact;
}

void NodeDownloadPeers::HoldPeer(uint32_t uid) { node_.HoldPeer(uid); }

void NodeDownloadPeers::ReleasePeer(uint32_t uid) { node_.ReleasePeer(uid); }

void NodeDownloadPeers::SendToPeer(uint32_t uid, const std::string& content) {
  OutgoingMessage message;
  message.toUid = uid;
  message.content = content;
  message.msgType = "ToSvr";
  message.relay = true;
  node_.SendToUser(std::move(message));
}

void DirectoryReportOutlet::Send(DownloadReport& report, uint64_t fileSize) {
  SendDownloadReport(sender_, report, fileSize, directory_.GetValue("YZC"));
}

std::optional<NatInfo> NodeRoutes::OwnNat() {
  if (!nat_.HasRun()) return std::nullopt;
  return checker_.Info();
}

std::optional<NatInfo> NodeRoutes::PeerNat(uint32_t uid) {
  PeerRecordPtr record = node_.FindPeerSlot(uid);
  if (!record) return std::nullopt;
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

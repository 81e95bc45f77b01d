#include "service/app/download_adapters.h"

#include "common/log.h"
#include "platform/network_adapters.h"
#include "service/foundation/download_report.h"
#include "service/foundation/server_directory.h"
#include "service/node/m_peer2_seed_svr.h"
#include "service/node/peer_node.h"

namespace {

// An address a peer may have: not 0, not broadcast or multicast, loopback only on a local
// network whose heartbeat server is on loopback.
bool MayConnectTo(uint32_t hostIp, uint32_t heartIp) {
  const uint32_t first = hostIp >> 24;
  if (hostIp == 0 || first == 0 || first >= 224) return false;
  return first != 127 || (heartIp >> 24) == 127;
}

}  // namespace

OwnIdentity NodeDownloadPeers::Identity() {
  const SignedCard card = node_.GetCard();
  return OwnIdentity{card.UserId(), card.Level(), card.Ip()};
}

bool NodeDownloadPeers::RequestUserInfo(const std::vector<uint32_t>& uids) { return node_.RequestUserInfo(uids, true); }

std::optional<PeerContact> NodeDownloadPeers::FindPeer(uint32_t uid) {
  PeerRecordPtr record = node_.FindPeerSlot(uid);
  if (!record) return std::nullopt;
  const PeerContact contact =
      record->Locked([](const PeerState& peer) { return PeerContact{peer.ip, peer.port, peer.inGateway}; });
  if (contact.ip == 0 || contact.port == 0) return std::nullopt;
  if (!MayConnectTo(contact.ip, node_.GetFunctionAddress().HostIp())) {
    LogPrintf("Peer %u is at %s, where no peer can be: not used", uid, platform::Ipv4ToText(contact.ip).c_str());
    return std::nullopt;
  }
  return contact;
}

void NodeDownloadPeers::SendToPeer(uint32_t uid, const std::string& content) {
  OutgoingMessage message;
  message.toUid = uid;
  message.content = content;
  message.msgType = "ToSvr";
  message.relay = true;
  node_.SendToUser(std::move(message));
}

void SeedServerSources::AddURL(const std::string& seedName, const std::string& md5, const std::string& url) {
  seeds_.AddURL(seedName, md5, url);
}

void SeedServerSources::DeleteURL(const std::string& seedName, const std::string& md5, const std::string& url) {
  seeds_.DeleteURL(seedName, md5, url);
}

void DirectoryReportOutlet::Send(DownloadReport& report, uint64_t fileSize) {
  SendDownloadReport(sender_, report, fileSize, directory_.GetValue("YZC"));
}

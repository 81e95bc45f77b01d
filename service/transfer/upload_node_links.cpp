/*
 * Translates the upload side's calls into peer node calls, copying a peer's address out under its
 * record's lock and wrapping queue answers as AckQueue messages.
 */
#include "service/transfer/upload_node_links.h"

#include "service/node/peer_node.h"

bool PeerNodeUpload::KeepsMappingByHeartbeat() {
  return node_.HasNoPublicPort() && !nat_.LocalNatInfo().upnp && nat_.IsFullCone();
}

void PeerNodeUpload::SendHeartbeat() { node_.SendHeartbeat(); }

bool PeerNodeUpload::FindPeerAddress(uint32_t uid, NetAddress& address) {
  PeerRecordPtr record = node_.FindPeerSlot(uid);
  if (!record) return false;
  address = record->Locked([](const PeerState& peer) { return peer.Address(); });
  // A record with a zero IP counts as unknown, though address has been overwritten by then.
  return address.HostIp() != 0;
}

void PeerNodeUpload::LookUpPeer(uint32_t uid) { node_.RequestUserInfo({uid}, false); }

void PeerNodeUpload::SendAckQueue(uint32_t uid, const NetAddress& to, const std::string& body) {
  OutgoingMessage message;
  message.toUid = uid;
  message.content = body;
  message.msgType = "AckQueue";
  message.address = to;
  node_.SendToUser(message);
}

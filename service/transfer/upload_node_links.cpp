#include "service/transfer/upload_node_links.h"

#include "service/node/peer_node.h"
#include "service/transfer/file_server.h"
#include "service/transfer/upload_queue.h"

void UploadNodeLinks::AddTask(const PushedDownload& download) { downloads_.AddTask(download); }

void UploadNodeLinks::OnAckQueue(uint32_t uploader, int32_t position, int32_t length, uint32_t validCode) {
  downloads_.OnAckQueue(uploader, position, length, validCode);
}

void UploadNodeLinks::OnReqQueue(uint32_t downloader, const NetAddress& from, int32_t level) {
  queue_.OnReqQueue(downloader, from, level);
}

void UploadNodeLinks::ConnectBack(uint32_t hostIp, uint16_t port) { server_.ConnectBack(hostIp, port); }

void UploadNodeLinks::ConnectBackFrom(const NetAddress& to, uint16_t localPort) {
  server_.ConnectBackFrom(to, localPort);
}

void UploadNodeLinks::RemoveUser(uint32_t uid) { queue_.RemoveUser(uid); }

bool PeerNodeUpload::KeepsMappingByHeartbeat() {
  return node_.HasNoPublicPort() && !nat_.LocalNatInfo().upnp && nat_.IsFullCone();
}

void PeerNodeUpload::SendHeartbeat() { node_.SendHeartbeat(); }

bool PeerNodeUpload::FindPeerLevel(uint32_t uid, uint32_t& level) {
  PeerRecordPtr record = node_.FindPeerSlot(uid);
  if (!record) return false;
  level = record->Locked([](const PeerState& peer) { return peer.level; });
  return true;
}

void PeerNodeUpload::SendAckQueue(uint32_t uid, const NetAddress& to, const std::string& body) {
  OutgoingMessage message;
  message.toUid = uid;
  message.content = body;
  message.msgType = "AckQueue";
  message.address = to;
  node_.SendToUser(message);
}

#include "service/app/user_command_adapters.h"

#include <cstdint>

#include "service/foundation/config_store.h"
#include "service/foundation/server_directory.h"
#include "service/node/peer_node.h"
#include "service/transfer/share_manager.h"

void PeerCommandsAdapter::EnsurePeerInfo(uint32_t uid) { node_.EnsurePeerInfo(uid, true); }

void PeerCommandsAdapter::RequestUserInfo(const std::vector<uint32_t>& uids) { node_.RequestUserInfo(uids, true); }

std::optional<KnownUser> PeerCommandsAdapter::FindPeer(uint32_t uid) {
  const PeerRecordPtr record = node_.FindPeerSlot(uid);
  if (!record) return std::nullopt;
  return record->Locked([](const PeerState& peer) {
    KnownUser user;
    user.ip = peer.ip;
    user.port = peer.port;
    user.inGateway = peer.inGateway;
    user.level = peer.level;
    user.state = peer.state;
    user.name = peer.name;
    return user;
  });
}

void PeerCommandsAdapter::SendToUser(uint32_t uid, const std::string& message, const std::string& msgType) {
  OutgoingMessage outgoing;
  outgoing.toUid = uid;
  outgoing.content = message;
  outgoing.msgType = msgType;
  node_.SendToUser(std::move(outgoing));
}

void PeerCommandsAdapter::SendPunish(const std::string& who, uint32_t days, uint32_t type, const std::string& why) {
  node_.SendPunish(who, static_cast<int32_t>(days), static_cast<int32_t>(type), why);
}

std::string PeerCommandsAdapter::FindUsers(const std::string& kind) {
  std::string reply;
  node_.FindUsers(kind, reply);
  return reply;
}

std::string PeerCommandsAdapter::SelfInfo() { return node_.GetSelfInfo(); }

std::string PeerCommandsAdapter::BadFileNumText() { return shares_.BadFileNumText(); }

void AccountCommandsAdapter::Reload() { config_.Reload(); }

void AccountCommandsAdapter::SetString(const std::string& key, const std::string& value) {
  config_.SetString(key, value);
}

void AccountCommandsAdapter::LoginAll() { directory_.LoginAll(); }

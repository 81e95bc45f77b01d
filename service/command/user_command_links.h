#pragma once
// What the peer relay, user, account and seed commands need of the rest of the service, each behind
// a small interface: the peer node (other users and the heartbeat server), the user's own status,
// the stored account with the log-in, the user-server request queue and the seed server. The
// service's owner hands in the implementations.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/messages/server_requests.h"
#include "service/node/m_peer2_seed_svr.h"
#include "service/node/seed_server_links.h"
#include "service/node/user_server_requests.h"

// The most users one request for user records names: what one UserInfo datagram carries.
inline constexpr size_t kUserInfoBatch = VornMsgUserInfo::kCapacity;

// What the node's peer table knows of a user.
struct KnownUser {
  uint32_t ip = 0;  // as the heartbeat server reports it; 0 = no address yet
  uint16_t port = 0;
  bool inGateway = false;
  uint16_t level = 0;
  uint32_t state = 0;  // bit 0x40: online
  std::string name;
};

// The peer node, as the commands reach other users and the heartbeat server through it.
class PeerNetwork {
 public:
  virtual ~PeerNetwork() = default;
  // Makes sure the node has an address of the user: asks the heartbeat server when it has none and
  // waits for the answer.
  virtual void EnsurePeerInfo(uint32_t uid) = 0;
  // Asks the heartbeat server for the records of at most kUserInfoBatch users and waits for the
  // answer (or its time-out).
  virtual void RequestUserInfo(const std::vector<uint32_t>& uids) = 0;
  // The peer table's record of the user; nothing when there is none.
  virtual std::optional<KnownUser> FindPeer(uint32_t uid) = 0;
  // Sends a message (its body and its "MsgTp") to the user; user id 0 is the heartbeat server.
  virtual void SendToUser(uint32_t uid, const std::string& message, const std::string& msgType) = 0;
  // Hands an administrator's punishment to the heartbeat server, which decides on it.
  virtual void SendPunish(const std::string& who, uint32_t days, uint32_t type, const std::string& why) = 0;
  // The heartbeat server's list of sites of a kind ("FindUser", "PublicIpUser", "ManagerSite",
  // "GoodSite", "Neighbor"): "OnlineNum", "OnlineClientNum" and "InfoList", or one "Err".
  virtual std::string FindUsers(const std::string& kind) = 0;
};

// The user's own status as the desktop program polls it.
class SelfStatus {
 public:
  virtual ~SelfStatus() = default;
  // "ONLINESTATE" to "Md5SearchCGI".
  virtual std::string SelfInfo() = 0;
  // "BadFileNum" from the last scan of the shares; empty when it found none.
  virtual std::string BadFileNumText() = 0;
};

// The stored account and the log-in with it.
class AccountStore {
 public:
  virtual ~AccountStore() = default;
  // Reads "config.xml" again, with the built-in server settings put back.
  virtual void Reload() = 0;
  // Stores one value (an empty value removes the key).
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  // Logs in to the user server and the heartbeat server with the stored account; the outcome
  // reaches the desktop program as "LOGIN".
  virtual void LoginAll() = 0;
};

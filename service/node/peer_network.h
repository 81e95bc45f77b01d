#pragma once
// What the peer relay and user commands (command layer) need of the peer node, which implements
// it: other users and the heartbeat server, and the user's own status text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the node's peer table knows of a user.
struct KnownUser {
  uint32_t ip = 0;  // as the heartbeat server reports it; 0 = no address yet
  uint16_t port = 0;
  bool inGateway = false;
  uint16_t level = 0;
  uint32_t state = 0;  // bit 0x40: online
  std::string name;
};

class PeerNetwork {
 public:
  virtual ~PeerNetwork() = default;
  // Makes sure the node has an address of the user: asks the heartbeat server when it has none and
  // waits for the answer.
  virtual void EnsurePeerInfo(uint32_t uid) = 0;
  // Asks the heartbeat server for the records of at most one UserInfo datagram's worth of users
  // and waits for the answer (or its time-out); false when the request could not be made.
  virtual bool RequestUserInfo(const std::vector<uint32_t>& uids) = 0;
  // The peer table's record of the user; nothing when there is none.
  virtual std::optional<KnownUser> FindKnownUser(uint32_t uid) = 0;
  // Sends the desktop program's message (its body and its "MsgTp") to the user; user id 0 is the
  // heartbeat server. The answer to a listing or digest request in it is then waited for.
  virtual void SendToUser(uint32_t uid, const std::string& message, const std::string& msgType) = 0;
  // Hands an administrator's punishment to the heartbeat server, which decides on it; false when
  // it could not be sent.
  virtual bool SendPunish(const std::string& who, int32_t days, int32_t type, const std::string& why) = 0;
  // The heartbeat server's list of sites of a kind ("FindUser", "PublicIpUser", "ManagerSite",
  // "GoodSite", "Neighbor"): "OnlineNum", "OnlineClientNum" and "InfoList", or one "Err".
  virtual std::string FindUsers(const std::string& kind) = 0;
  // The user's own status as the desktop program polls it: "ONLINESTATE" to "Md5SearchCGI".
  virtual std::string GetSelfInfo() = 0;
};

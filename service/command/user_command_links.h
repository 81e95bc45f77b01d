#pragma once
// What the peer relay, user, account and seed commands need of the rest of the service, each behind
// a small interface: the peer node (other users, the heartbeat server and the user's own status;
// peer_network.h), the stored account with the log-in, the user-server request queue and the seed
// server. The service's owner hands in the implementations.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/messages/server_requests.h"
#include "service/node/m_peer2_seed_svr.h"
#include "service/node/peer_network.h"
#include "service/node/seed_server_links.h"
#include "service/node/user_server_requests.h"

// The most users one request for user records names: what one UserInfo datagram carries.
inline constexpr size_t kUserInfoBatch = VornMsgUserInfo::kCapacity;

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

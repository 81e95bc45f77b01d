#pragma once
// What the peer relay, user, account and seed commands need of the rest of the service, each behind
// a small interface: the peer node (other users, the heartbeat server and the user's own status;
// peer_network.h), the stored account with the log-in (account_links.h), the user-server request queue and the seed
// server. The service's owner hands in the implementations.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/foundation/account_links.h"
#include "service/messages/server_requests.h"
#include "service/node/m_peer2_seed_svr.h"
#include "service/node/peer_network.h"
#include "service/node/seed_server_links.h"
#include "service/node/user_server_requests.h"

// The most users one request for user records names: what one UserInfo datagram carries.
inline constexpr size_t kUserInfoBatch = VornMsgUserInfo::kCapacity;

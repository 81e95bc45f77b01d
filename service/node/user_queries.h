#pragma once
// Questions to the heartbeat server about users: the records of given users (UserInfo), the site
// lists of the user interface (FindUser, PublicIpUser, GoodSite, ManagerSite, Neighbor), the check
// that one peer has an address, and the user's own status text. Each waiting query runs on the
// caller's thread on a private UDP socket of its own, so its answer never passes through the
// workers. Once stopped, no waiting query begins (the node stops them first, so no worker starts
// one while the node waits for the workers to end).

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "service/messages/net_address.h"
#include "service/node/node_identity.h"
#include "service/node/node_links.h"
#include "service/node/node_transport.h"
#include "service/node/peer_directory.h"

class UserQueries {
 public:
  // The clock times the queries' sockets and pauses; it must outlive the queries.
  UserQueries(NodeIdentity& identity, NodeTransport& transport, PeerDirectory& directory, NodeLogin& login,
              platform::Clock& clock);
  UserQueries(const UserQueries&) = delete;
  UserQueries& operator=(const UserQueries&) = delete;

  bool RequestUserInfo(const std::vector<uint32_t>& uids, bool wait);
  bool QueryServer(const std::string& kind, std::string& answer, const NetAddress& server);
  bool FindUsers(const std::string& kind, std::string& reply);
  bool EnsurePeerInfo(uint32_t uid, bool wait);
  // The user's own status text for the user interface.
  std::string GetSelfInfo();
  void Stop() { stopped_.store(true); }

 private:
  NodeIdentity& identity_;
  NodeTransport& transport_;
  PeerDirectory& directory_;
  NodeLogin& login_;
  platform::Clock& clock_;
  std::atomic<bool> stopped_{false};
};

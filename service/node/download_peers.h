#pragma once
// What the download side (transfer layer) needs of the peer node, which implements it: who this
// user is, the peers' addresses, the holds that keep a waited-on peer known, and the relayed
// peer messages (the queue request).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// This user as the node's log-in card says.
struct OwnIdentity {
  uint32_t uid = 0;
  uint16_t level = 0;
  uint32_t publicIp = 0;  // host order
  uint32_t points = 0;
};

// Where a peer's file server listens (host order) and whether the peer sits behind a gateway.
struct PeerContact {
  uint32_t ip = 0;
  uint16_t port = 0;
  bool behindNat = false;
};

class DownloadPeers {
 public:
  virtual ~DownloadPeers() = default;
  virtual OwnIdentity Identity() = 0;
  // Asks the heartbeat server for the records of at most 50 users and waits (bounded) for the
  // answer; false when the request could not be made.
  virtual bool RequestUserInfo(const std::vector<uint32_t>& uids) = 0;
  // The peer's address when the node knows one it may connect to.
  virtual std::optional<PeerContact> FindPeer(uint32_t uid) = 0;
  // A source waits on the peer: the node keeps what it knows of the peer, however long the peer's
  // queue keeps it quiet, until the source releases it. Each hold has its release.
  virtual void HoldPeer(uint32_t uid) = 0;
  virtual void ReleasePeer(uint32_t uid) = 0;
  // Sends a peer-message content ("Cnt") to the user, relayed by the heartbeat server.
  virtual void SendToPeer(uint32_t uid, const std::string& content) = 0;
};

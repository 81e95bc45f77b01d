#pragma once
// What the upload side calls of the peer node: its heartbeat, its peer records and its sending.

#include <cstdint>
#include <string>

#include "service/node/node_links.h"
#include "service/transfer/upload_links.h"

class PeerNode;

class PeerNodeUpload final : public UploadNode {
 public:
  PeerNodeUpload(PeerNode& node, NodeNat& nat) : node_(node), nat_(nat) {}

  bool KeepsMappingByHeartbeat() override;
  void SendHeartbeat() override;
  bool FindPeerAddress(uint32_t uid, NetAddress& address) override;
  void LookUpPeer(uint32_t uid) override;
  void SendAckQueue(uint32_t uid, const NetAddress& to, const std::string& body) override;

 private:
  PeerNode& node_;
  NodeNat& nat_;
};

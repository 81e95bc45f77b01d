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
  bool FindPeerLevel(uint32_t uid, uint32_t& level) override;
  void SendAckQueue(uint32_t uid, const NetAddress& to, const std::string& body) override;

 private:
  PeerNode& node_;
  NodeNat& nat_;
};

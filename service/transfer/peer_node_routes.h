#pragma once
// The routes' view of the node (RouteNode) over three lower parts: the NAT checker (this node's
// record once a detection ran through, its UPnP mapping and the mappings of extra ports), the peer
// node (the peers' NAT records, the card's port, the heartbeat server and the rule for addresses a
// remote party may name) and the log uploader (the NAT log). The service builds it beside the
// download manager, which it serves.

#include <cstdint>
#include <optional>
#include <string>

#include "service/transfer/route_node.h"

class LogUploader;
class NatChecker;
class PeerNode;

class PeerNodeRoutes final : public RouteNode {
 public:
  PeerNodeRoutes(PeerNode& node, NatChecker& checker, LogUploader& log) : node_(node), checker_(checker), log_(log) {}
  std::optional<NatInfo> OwnNat() override;
  std::optional<NatInfo> PeerNat(uint32_t uid) override;
  bool HasNoPublicPort() override;
  bool IsFullConeNat() override;
  bool HasUpnpMapping() override;
  bool MapPort(uint16_t port) override;
  void UnmapPort(uint16_t port) override;
  NetAddress HeartbeatAddress() override;
  bool MayConnectTo(uint32_t hostIp) override;
  void QueueNatLog(const std::string& text) override;

 private:
  PeerNode& node_;
  NatChecker& checker_;
  LogUploader& log_;
};

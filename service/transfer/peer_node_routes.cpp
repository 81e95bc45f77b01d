/*
 * Answers the route code's questions by passing each to the NAT checker, the peer node or the log
 * uploader. It keeps no state of its own, so every answer is as fresh as theirs.
 */
#include "service/transfer/peer_node_routes.h"

#include "service/foundation/log_uploader.h"
#include "service/node/nat_checker.h"
#include "service/node/peer_node.h"

std::optional<NatInfo> PeerNodeRoutes::OwnNat() {
  // Until a detection has run there is no record to give, and StartUpnpRoute stops without one.
  if (!checker_.HasRun()) return std::nullopt;
  return checker_.Info();
}

std::optional<NatInfo> PeerNodeRoutes::PeerNat(uint32_t uid) {
  PeerRecordPtr record = node_.FindPeerSlot(uid);
  if (!record) return std::nullopt;
  // The record is copied under its lock, so the caller holds no reference into shared state.
  return record->Locked([](const PeerState& peer) { return peer.nat; });
}

bool PeerNodeRoutes::HasNoPublicPort() { return node_.HasNoPublicPort(); }

bool PeerNodeRoutes::IsFullConeNat() { return node_.IsFullConeNat(); }

bool PeerNodeRoutes::HasUpnpMapping() { return checker_.Info().upnp; }

bool PeerNodeRoutes::MapPort(uint16_t port) { return checker_.Mapper().MapPort(port); }

void PeerNodeRoutes::UnmapPort(uint16_t port) { checker_.UnmapPort(port); }

NetAddress PeerNodeRoutes::HeartbeatAddress() { return node_.GetFunctionAddress(); }

bool PeerNodeRoutes::MayConnectTo(uint32_t hostIp) {
  return IsAllowedPeerTarget(hostIp, node_.GetFunctionAddress().HostIp());
}

void PeerNodeRoutes::QueueNatLog(const std::string& text) { log_.QueueNatLog(text); }

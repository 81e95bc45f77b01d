#pragma once
// What a peer source needs of the peer node to reach a peer behind a gateway: the two NAT
// records, whether this node can be reached from outside or holds a UPnP mapping, extra port
// mappings on the gateway, the heartbeat server that relays traversal requests, the rule for
// addresses a remote party may make this node connect to, and the NAT log. PeerNodeRoutes
// implements it over the node, its NAT checker and the log uploader; tests hand in a stand-in.

#include <cstdint>
#include <optional>
#include <string>

#include "service/messages/net_address.h"
#include "service/node/peer_record.h"

class RouteNode {
 public:
  virtual ~RouteNode() = default;

  // This node's NAT record; none until its NAT check has run.
  virtual std::optional<NatInfo> OwnNat() = 0;
  // The NAT record the node keeps of the peer (the most restrictive one until the peer told its
  // own); none when the node does not know the peer.
  virtual std::optional<NatInfo> PeerNat(uint32_t uid) = 0;
  // The port of this node's card is 0: it cannot be reached directly.
  virtual bool HasNoPublicPort() = 0;
  virtual bool IsFullConeNat() = 0;
  // The gateway forwards this node's peer port (UPnP).
  virtual bool HasUpnpMapping() = 0;
  // Maps an extra port on the gateway for UDP and TCP; true when both mappings were made.
  virtual bool MapPort(uint16_t port) = 0;
  virtual void UnmapPort(uint16_t port) = 0;
  // The heartbeat server's function port, which relays a traversal request to its peer.
  virtual NetAddress HeartbeatAddress() = 0;
  // Whether a remote party may make this node connect to the address (host order): never 0, the
  // broadcast address, multicast or loopback, but loopback on a local network on one machine.
  virtual bool MayConnectTo(uint32_t hostIp) = 0;
  // Hands a NAT log text to the log uploader.
  virtual void QueueNatLog(const std::string& text) = 0;
};

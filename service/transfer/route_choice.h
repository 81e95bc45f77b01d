#pragma once
// The route by which a peer source reaches the peer's file server, from what the node knows: the
// peer's address and behind-NAT flag, the two NAT records, whether this node is reachable from
// outside, holds a UPnP mapping or sits behind a full-cone NAT. The first route that applies is
// taken, in the order of the enumeration. Also the texts the listening routes send the peer and
// the addresses a peer's connection may come from.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/node/peer_record.h"
#include "service/transfer/download_links.h"

enum class PeerRoute {
  kDirect,            // the peer is not behind a gateway: its address from the peer table
  kSameNat,           // both behind one public address: the peer's private address
  kToUpnp,            // the peer's gateway forwards its peer port
  kToFullConeNat,     // the peer's public mapping takes anyone
  kPublicToNat,       // this node listens; the peer connects back (PassiveConn)
  kUpnpToNat,         // this node maps a port of its own and listens there (ReqTraversal, UPnP)
  kFullConeNatToNat,  // this node listens behind its full-cone NAT (ReqTraversal)
  kBothNat,           // both listen and connect from one port at once (ReqTraversal, Reuse)
};

// The route's name in the NAT log ("Same_Nat", ...); empty for the direct route.
const char* PeerRouteName(PeerRoute route);

struct RouteFacts {
  PeerContact peer;
  NatInfo peerNat;                // as the node keeps it
  std::optional<NatInfo> ownNat;  // none until this node's NAT check has run
  bool ownPublicPort = false;     // this node can be reached directly
  bool ownUpnp = false;           // this node holds a UPnP mapping of its peer port
  bool ownFullCone = false;
  uint16_t ownVornPort = 0;
};

struct RoutePlan {
  PeerRoute route = PeerRoute::kDirect;
  // Where the connecting routes (direct, Same_Nat, To_UPnP, To_FullConeNat) go, host order.
  uint32_t ip = 0;
  uint16_t port = 0;
};

RoutePlan ChooseRoute(const RouteFacts& facts);

// Where the connects of Both_Nat aim: the peer's public address and port as its NAT record
// gives them (the table's address when the record has none); port 0 when no port is known.
RoutePlan TraversalTarget(const RouteFacts& facts);

// The addresses a connection from the peer may come from: the table's, and the public and
// private ones of its NAT record (no zeros, no repeats).
std::vector<uint32_t> KnownPeerAddresses(const RouteFacts& facts);

// "Fun" "PassiveConn" with the port this node listens on.
std::string PassiveConnText(uint16_t port);
// "Fun" "ReqTraversal", this node's NAT record (zeros without one), then "UPnP" when upnpPort is
// not 0, and "Reuse" "1" when reuse.
std::string ReqTraversalText(const std::optional<NatInfo>& own, uint16_t upnpPort, bool reuse);

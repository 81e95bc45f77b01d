/*
 * Decides how a peer behind a gateway is reached and writes the request texts for the routes on
 * which this node listens. ChooseRoute tests the facts from the cheapest way to the most involved
 * and returns at the first match, so the order of its tests is the priority. The connecting routes
 * carry an address and port, while the listening routes leave both at 0. For Both_Nat,
 * TraversalTarget supplies the address to aim at. Nothing here keeps state; each result depends on
 * the arguments alone.
 */
#include "service/transfer/route_choice.h"

#include <algorithm>

#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

const char* PeerRouteName(PeerRoute route) {
  switch (route) {
    case PeerRoute::kSameNat:
      return "Same_Nat";
    case PeerRoute::kToUpnp:
      return "To_UPnP";
    case PeerRoute::kToFullConeNat:
      return "To_FullConeNat";
    case PeerRoute::kPublicToNat:
      return "Public_to_Nat";
    case PeerRoute::kUpnpToNat:
      return "UPnP_to_Nat";
    case PeerRoute::kFullConeNatToNat:
      return "FullConeNat_to_Nat";
    case PeerRoute::kBothNat:
      return "Both_Nat";
    case PeerRoute::kDirect:
      // The direct route leaves the switch and shares the empty name with values outside the
      // enumeration.
      break;
  }
  return "";
}

namespace {

// The peer's public address: its NAT record's, else the one the peer table holds.
uint32_t PeerPublicIp(const RouteFacts& facts) {
  return facts.peerNat.publicIp != 0 ? facts.peerNat.publicIp : facts.peer.ip;
}

}  // namespace

RoutePlan ChooseRoute(const RouteFacts& facts) {
  const NatInfo& peer = facts.peerNat;
  // Without a NAT in front of the peer its NAT record is not consulted at all.
  if (!facts.peer.behindNat) return {PeerRoute::kDirect, facts.peer.ip, facts.peer.port};
  // A peer record without a public port is not compared, so two records still at zero do not pass
  // for one NAT.
  if (peer.publicPort != 0 && facts.ownNat && facts.ownNat->publicIp == peer.publicIp) {
    return {PeerRoute::kSameNat, peer.privateIp, peer.privatePort};
  }
  if (peer.upnp) {
    // The peer mapped its own peer port (its private port) to the same outside port; a record
    // without it falls back on this node's port, the common default.
    const uint16_t port = peer.privatePort != 0 ? peer.privatePort : facts.ownVornPort;
    return {PeerRoute::kToUpnp, PeerPublicIp(facts), port};
  }
  if (peer.IsFullCone()) return {PeerRoute::kToFullConeNat, PeerPublicIp(facts), peer.publicPort};
  // No way in on the peer's side was found. From here on the peer has to come to this node, so the
  // question becomes what this node can offer.
  if (facts.ownPublicPort) return {PeerRoute::kPublicToNat};
  if (facts.ownUpnp) return {PeerRoute::kUpnpToNat};
  if (facts.ownFullCone) return {PeerRoute::kFullConeNatToNat};
  return {PeerRoute::kBothNat};
}

RoutePlan TraversalTarget(const RouteFacts& facts) {
  const NatInfo& peer = facts.peerNat;
  // The peer connects back from its own peer port (Reuse), which its NAT maps to its public port.
  const uint16_t port = peer.publicPort != 0 ? peer.publicPort : peer.privatePort;
  return {PeerRoute::kBothNat, PeerPublicIp(facts), port};
}

std::vector<uint32_t> KnownPeerAddresses(const RouteFacts& facts) {
  std::vector<uint32_t> known;
  // The table's address comes first. With table address A, public address A and private address B
  // the result is A, B.
  for (uint32_t ip : {facts.peer.ip, facts.peerNat.publicIp, facts.peerNat.privateIp}) {
    if (ip != 0 && std::find(known.begin(), known.end(), ip) == known.end()) known.push_back(ip);
  }
  return known;
}

std::string PassiveConnText(uint16_t port) {
  return XmlMakeElement("Fun", "PassiveConn") + XmlMakeElement("Port", UShortToString(port));
}

std::string ReqTraversalText(const std::optional<NatInfo>& own, uint16_t upnpPort, bool reuse) {
  NatInfo nat;
  // Without an own record the filter and mapping kinds are set to 0 here instead of being left to
  // NatInfo's defaults.
  if (own) {
    nat = *own;
  } else {
    nat.filter = 0;
    nat.portMap = 0;
  }
  std::string text = XmlMakeElement("Fun", "ReqTraversal") + XmlMakeElement("GateIP", UIntToString(nat.gateIp)) +
                     XmlMakeElement("PublicIP", UIntToString(nat.publicIp)) +
                     XmlMakeElement("PublicPort", UShortToString(nat.publicPort)) +
                     XmlMakeElement("PrivateIP", UIntToString(nat.privateIp)) +
                     XmlMakeElement("PrivatePort", UShortToString(nat.privatePort)) +
                     XmlMakeElement("Filter", UIntToString(nat.filter)) +
                     XmlMakeElement("PortMap", UIntToString(nat.portMap));
  // The element is left out for port 0, so its presence alone tells the peer that there is a
  // mapped port.
  if (upnpPort != 0) text += XmlMakeElement("UPnP", UShortToString(upnpPort));
  if (reuse) text += XmlMakeElement("Reuse", "1");
  return text;
}

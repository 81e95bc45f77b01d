// The routes by which a peer source reaches the peer's file server: a connect (straight, to the
// peer's private address behind the same gateway, to its UPnP port or full-cone mapping), or a
// listening socket the peer connects to (asked for with PassiveConn or ReqTraversal through the
// heartbeat server), with simultaneous connects from the same port when both sit behind
// gateways. Each route through a gateway is written to the NAT log.

#include <sys/socket.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/network_adapters.h"
#include "service/messages/traversal_messages.h"
#include "service/transfer/m_tansfer_client.h"
#include "service/transfer/nat_log.h"

namespace {

// Ports tried for the traversal routes (draws below 2048 do not count).
constexpr int kTraversalPortTries = 10;

}  // namespace

uint16_t MTansferClient::UpnpPort() {
  std::lock_guard<std::mutex> guard(lock_);
  return upnpPort_;
}

uint16_t MTansferClient::TraversalPort() {
  std::lock_guard<std::mutex> guard(lock_);
  return traversalPort_;
}

RouteFacts MTansferClient::GatherRouteFacts(const PeerContact& contact) {
  RouteFacts facts;
  facts.peer = contact;
  if (std::optional<NatInfo> peer = links_.routes.PeerNat(uid_)) facts.peerNat = *peer;
  facts.ownNat = links_.routes.OwnNat();
  facts.ownPublicPort = !links_.routes.HasNoPublicPort();
  facts.ownUpnp = links_.routes.HasUpnpMapping();
  facts.ownFullCone = links_.routes.IsFullConeNat();
  facts.ownVornPort = static_cast<uint16_t>(links_.config.GetInt("VornPort"));
  return facts;
}

void MTansferClient::StartRoute(const RouteFacts& facts, TransferLink& link) {
  const RoutePlan plan = ChooseRoute(facts);
  if (plan.route != PeerRoute::kDirect) WriteNatLog(facts, plan.route);
  switch (plan.route) {
    case PeerRoute::kDirect:
    case PeerRoute::kSameNat:
    case PeerRoute::kToUpnp:
    case PeerRoute::kToFullConeNat:
      ConnectTo(link, plan.ip, plan.port);
      return;
    case PeerRoute::kPublicToNat:
      if (const uint16_t port = ListenForPeer(link, facts, 0)) links_.peers.SendToPeer(uid_, PassiveConnText(port));
      return;
    case PeerRoute::kUpnpToNat:
      StartUpnpRoute(facts, link);
      return;
    case PeerRoute::kFullConeNatToNat:
      SendTraversal(facts, link, false);
      return;
    case PeerRoute::kBothNat:
      SendTraversal(facts, link, true);
      return;
  }
}

void MTansferClient::ConnectTo(TransferLink& link, uint32_t ip, uint16_t port) {
  // The address comes from the peer (its NAT record) or the heartbeat server.
  if (port == 0 || !links_.routes.MayConnectTo(ip)) {
    LogPrintf("Peer %u names %s:%u, where no peer can be: no link", uid_, platform::Ipv4ToText(ip).c_str(), port);
    Fail(GBK("网络出错"));
    return;
  }
  if (!link.Connect(NetAddress::SetHostOrder(ip, port), 0)) Fail(GBK("网络出错"));
}

uint16_t MTansferClient::ListenForPeer(TransferLink& link, const RouteFacts& facts, uint16_t port) {
  NetSocket listener(links_.clock);
  if (!BindSharedPort(listener, port) || listener.Listen(FramedConnection::kListenBacklog) != 0) {
    LogLine("bind error in StartListen");
    return 0;
  }
  const uint16_t bound = listener.GetSockName().HostPort();
  if (!link.Routes().StartAccept(listener, KnownPeerAddresses(facts))) return 0;
  return bound;
}

void MTansferClient::StartUpnpRoute(const RouteFacts& facts, TransferLink& link) {
  if (!facts.ownNat) return;
  UnmapUpnpPort();  // one mapping per source
  // The port is held before it is mapped; a drawn port another program holds is passed over.
  NetSocket listener(links_.clock);
  uint16_t port = 0;
  for (int i = 0; i < kTraversalPortTries && port == 0; ++i) {
    const uint16_t candidate = links_.ports.Draw(facts.ownVornPort);
    if (candidate == 0) break;
    if (BindSharedPort(listener, candidate) && listener.Listen(FramedConnection::kListenBacklog) == 0) port = candidate;
  }
  if (port == 0) {
    LogLine("bind error in StartListen");
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    upnpPort_ = port;
  }
  if (!links_.routes.MapPort(port)) {
    LogPrintf("UPnP: port %u could not be mapped for peer %u", port, uid_);
    return;
  }
  // Listening before the peer hears of the port, so that its connection finds the socket.
  if (!link.Routes().StartAccept(listener, KnownPeerAddresses(facts))) return;
  links_.peers.SendToPeer(uid_, ReqTraversalText(facts.ownNat, port, false));
}

void MTansferClient::SendTraversal(const RouteFacts& facts, TransferLink& link, bool reuse) {
  NetSocket listener(links_.clock);
  NetSocket connector(links_.clock);
  uint16_t port = 0;
  for (int i = 0; i < kTraversalPortTries && port == 0; ++i) {
    const uint16_t candidate = links_.ports.Draw(facts.ownVornPort);
    if (candidate == 0) break;
    // Both sockets hold the port before either listens or connects.
    if (BindSharedPort(listener, candidate) && (!reuse || BindSharedPort(connector, candidate))) port = candidate;
  }
  connector.Close();
  if (port == 0) {
    LogPrintf("No port for the traversal to peer %u", uid_);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    traversalPort_ = port;
  }

  // The request leaves from the port itself, so that the heartbeat server sees the gateway's
  // mapping of it and hands the peer that address.
  NetSocket udp(links_.clock);
  if (!udp.CreateUdp() || udp.Bind(port, nullptr) != 0) {
    LogPrintf("No datagram socket on port %u for the traversal to peer %u", port, uid_);
    return;
  }
  VornMsgReqTraversal request;
  request.m_head.src = links_.peers.Identity().uid;
  request.m_head.des = uid_;
  // A relayed request whose number the peer saw lately (0 counts as seen) is dropped as a repeat.
  while (request.reqNo == 0) request.reqNo = links_.ports.Next();
  request.tm = static_cast<int32_t>(links_.clock.WallSeconds());
  if (facts.ownNat) {
    const NatInfo& own = *facts.ownNat;
    request.nat = VornNatFields{own.gateIp,      own.publicIp, own.publicPort, own.privateIp,
                                own.privatePort, own.filter,   own.portMap};
  }
  request.reuse = reuse ? 1 : 0;
  VornMsgDatagram datagram;
  if (request.Pack(datagram) == 0) {
    LogPrintf("The traversal request to peer %u cannot be packed", uid_);
    return;
  }
  if (listener.Listen(FramedConnection::kListenBacklog) != 0 ||
      !link.Routes().StartAccept(listener, KnownPeerAddresses(facts))) {
    return;
  }
  udp.SendTo(datagram.data(), static_cast<int>(datagram.size()), links_.routes.HeartbeatAddress());
  if (!reuse) return;
  // The peer's answer with its NAT record and its queue place travel apart, so the record may
  // still be on its way: each connect looks the target up again (through port-restricted gateways
  // on both sides, the peer's connects get in only after one of this node's has gone out).
  RouteNode& routes = links_.routes;
  const uint32_t uid = uid_;
  RouteThreads::TargetSource target = [&routes, uid, facts]() -> std::optional<NetAddress> {
    RouteFacts now = facts;
    if (std::optional<NatInfo> peer = routes.PeerNat(uid)) now.peerNat = *peer;
    const RoutePlan plan = TraversalTarget(now);
    if (plan.port == 0 || !routes.MayConnectTo(plan.ip)) return std::nullopt;
    return NetAddress::SetHostOrder(plan.ip, plan.port);
  };
  if (!target()) LogPrintf("No address of peer %u to connect to yet: looked up again before each connect", uid_);
  link.Routes().StartConnect(port, std::move(target));
}

void MTansferClient::WriteNatLog(const RouteFacts& facts, PeerRoute route) {
  if (!IsNatLogOn(links_.config)) return;
  const NatInfo* own = facts.ownNat ? &*facts.ownNat : nullptr;
  links_.routes.QueueNatLog(NatLogHeader(static_cast<uint32_t>(links_.clock.WallSeconds()), links_.peers.Identity().uid,
                                         own, uid_, facts.peerNat) +
                            PeerRouteName(route) + "\r\n");
}

void MTansferClient::NatLogConnected(bool viaGateway) {
  if (viaGateway && IsNatLogOn(links_.config)) links_.routes.QueueNatLog(NatLogOk(links_.peers.Identity().uid, uid_));
}

void MTansferClient::UnmapUpnpPort() {
  uint16_t port = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    std::swap(port, upnpPort_);
  }
  if (port != 0) links_.routes.UnmapPort(port);
}

// The peer table as the node uses it: finding and adding records, taking a datagram's source as a
// peer's address, applying the heartbeat server's InfoList and asking peers behind a gateway for a
// Passive answer.

#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/node/peer_node.h"

using namespace svcxml;

PeerRecordPtr PeerNode::FindPeerSlot(uint32_t uid) { return peers_.Find(uid); }

PeerRecordPtr PeerNode::AllocPeerRecord() { return PeerTable::Alloc(Now()); }

void PeerNode::InsertPeer(uint32_t uid, const PeerRecordPtr& record) { peers_.Insert(uid, record); }

// Finds or adds the user's record and marks it as just heard from, which restarts the 120 quiet
// seconds after which SweepPeers drops it. The address is taken over only under the condition
// below; the record is returned either way.
PeerRecordPtr PeerNode::TouchPeer(uint32_t uid, const NetAddress& address) {
  const uint32_t now = Now();
  PeerRecordPtr record = peers_.FindOrAdd(uid, now);
  const uint32_t ip = address.HostIp();
  const uint16_t port = address.HostPort();
  CriticalSectionGuard guard(record->lock);
  record->lastSeen = now;
  record->state |= 0xC0;
  // Only the write position goes back to 0. The numbers held stay, so repeats of them are still
  // recognised until they are overwritten.
  record->received.ResetCounter();
  // A known address is kept: a datagram that merely claims the user id must not redirect the
  // user's messages. The address is taken when none is known, or when it completes the known IP
  // with its port.
  if (record->ip == 0 || (record->ip == ip && (record->port == 0 || record->port == port))) {
    record->inGateway = false;
    record->ip = ip;
    record->port = port;
    record->infoTime = now;
    record->lastPassiveTime = now;
    record->routeState = kRouteDatagramSource;
  }
  return record;
}

// Applies the server's description of each listed user, one child element per user with the user
// id as its tag. The route is decided under the record's lock; messages that follow from it are
// sent after the lock is released.
void PeerNode::OnInfoList(const std::string& infoList) {
  const SignedCard card = GetCard();
  std::string tag;
  std::string value;
  size_t pos = 0;
  while (XmlSplitChildren(infoList, tag, value, pos)) {
    if (value.empty()) continue;  // a user the server does not know
    const uint32_t uid = StringToUInt(tag);
    const uint32_t now = Now();
    PeerRecordPtr record = peers_.FindOrAdd(uid, now);
    bool askNatInfo = false;
    {
      CriticalSectionGuard guard(record->lock);
      record->lastSeen = now;
      record->SetName(XmlGetValue(value, "Name"));
      record->state = StringToUInt(XmlGetValue(value, "State"));
      // Address and route are taken from the list only while no route is decided. A route learnt
      // earlier, such as from a datagram's source, survives later lists, while name, state, level
      // and version are refreshed each time.
      if (record->routeState == kRouteUndecided) {
        record->ip = StringToUInt(XmlGetValue(value, "IP"));
        record->inGateway = XmlFindElement(value, "inGateway");
        if (record->inGateway) {
          std::string adapterText;
          // This node has a public port, so the peer behind its gateway can be asked to send to it
          // first.
          if (card.Port() != 0) {
            record->routeState = kRoutePassiveDue;
          } else if (uid == card.UserId()) {
            record->routeState = kRouteSameNetwork;
            record->inGateway = false;
          } else if (((record->ip ^ card.Ip()) & 0xFFFFFF00u) == 0 &&
                     !IsPrivateAddress(GetLocalAdapterIp(adapterText))) {
            // Reached when both public IPs differ at most in their last byte and this node's own
            // adapter address is not private.
            record->routeState = kRouteSameNetwork;
            record->inGateway = false;
          } else {
            askNatInfo = true;
            record->routeState = kRouteBothBehindNat;
          }
        } else {
          const uint16_t port = StringToUShort(XmlGetValue(value, "Port"));
          // A list without a usable port leaves a port already on the record in place.
          if (port != 0) record->port = port;
          record->routeState = kRoutePublic;
        }
      }
      record->level = static_cast<uint16_t>(StringToUInt(XmlGetValue(value, "Level")));
      record->infoTime = now;
      record->version = static_cast<uint8_t>(StringToUInt(XmlGetValue(value, "Version")));
    }
    // SendToUser takes the table's index lock and then a record's lock, so it must not be called
    // with the record's lock held.
    if (askNatInfo) {
      OutgoingMessage request;
      request.toUid = uid;
      request.content = XmlMakeElement("Fun", "ReqNatInfo");
      request.msgType = "ToSvr";
      SendToUser(request);
    }
    // Called for every described user; RequestPassive itself returns without sending when the
    // route state does not call for a request or the last one is too recent.
    RequestPassive(record);
  }
}

// Asks a peer, through the heartbeat server, to send a datagram to this node. Returns false only
// for a null record; true also covers the cases where nothing needed sending.
bool PeerNode::RequestPassive(const PeerRecordPtr& record) {
  if (!record) return false;
  const SignedCard card = GetCard();
  const uint32_t now = Now();
  OutgoingMessage request;
  {
    CriticalSectionGuard guard(record->lock);
    // Reset puts lastPassiveTime 60 seconds back, so a newly reset record passes the 30-second
    // spacing at once.
    const int64_t sinceLast = static_cast<int64_t>(now) - record->lastPassiveTime;
    uint32_t ip = 0;
    if (card.Port() != 0) {
      if (record->routeState != kRoutePassiveAnswer && record->routeState != kRoutePassiveDue) return true;
      if (sinceLast < 30) return true;
      ip = card.Ip();
    } else {
      if (record->routeState != kRouteSameNetwork || sinceLast < 30) return true;
      std::string adapterText;
      // On the same network the peer is given the adapter's address, not the card's public one.
      ip = GetLocalAdapterIp(adapterText);
    }
    // Time and SID are set under the same lock as the spacing check, so two threads cannot both
    // send a request for this peer.
    record->lastPassiveTime = now;
    record->passiveSid = passiveCounter_.fetch_add(1);
    request.toUid = record->uid;
    request.content = XmlMakeElement("Fun", "Passive") + XmlMakeElement("SID", UIntToString(record->passiveSid)) +
                      XmlMakeElement("IP", UIntToString(ip)) + XmlMakeElement("Port", UShortToString(LocalPort()));
  }
  request.msgType = "ToSvr";
  request.address = GetFunctionAddress();
  // With relay set, SendToUser sends once and keeps no entry, so the sweep does not repeat the
  // request; a later call may, after 30 seconds.
  request.relay = true;
  SendToUser(request);
  return true;
}

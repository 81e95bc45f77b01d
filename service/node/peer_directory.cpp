// The peer table as the node uses it, and the routes of messages to users.

#include "service/node/peer_directory.h"

#include <vector>

#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/network_adapters.h"
#include "service/messages/datagram_codec.h"
#include "service/messages/traversal_messages.h"

using namespace svcxml;

namespace {

constexpr int64_t kResendSeconds = 6;
constexpr int64_t kQuietSeconds = 120;

// Kinds that the sweep relays once through the heartbeat server before it gives a peer up.
bool IsRelayWorthy(const std::string& text) {
  const std::string fun = XmlGetValue(text, "Fun");
  if (fun == "ReqDescribe" || fun == "ReqDir" || fun == "ReqFileMd5") return true;
  const std::string type = XmlGetValue(text, "MsgTp");
  return type == "AckDescribe" || type == "AckDir" || type == "Chat" || type == "AckFileMd5";
}

// An answer to a request (its kind in "MsgTp", no "Fun").
bool IsAnswer(const std::string& text) { return XmlGetValue(text, "MsgTp").starts_with("Ack"); }

int64_t Age(uint32_t now, uint32_t then) { return static_cast<int64_t>(now) - static_cast<int64_t>(then); }

// The datagram a text goes as: packed into its kind's form, or its bytes; empty when it does not
// pack.
std::vector<uint8_t> Encode(const std::string& text, bool packed) {
  if (!packed) return std::vector<uint8_t>(text.begin(), text.end());
  VornMsgDatagram datagram;
  if (!PackMessage(text, datagram)) return {};
  return datagram;
}

}  // namespace

uint32_t NodeNow(const platform::Clock& clock) { return static_cast<uint32_t>(clock.WallSeconds()); }

bool SameEndpoint(const NetAddress& a, const NetAddress& b) {
  return a.HostIp() == b.HostIp() && a.HostPort() == b.HostPort();
}

PeerDirectory::PeerDirectory(NodeIdentity& identity, NodeTransport& transport, NodeUploads& uploads,
                             const platform::Clock& clock, const platform::AdapterSource& adapters)
    : identity_(identity), transport_(transport), uploads_(uploads), clock_(clock), adapters_(adapters) {
  nextReqNo_.store(NodeNow(clock_));
}

PeerRecordPtr PeerDirectory::AllocPeerRecord() { return PeerTable::Alloc(NodeNow(clock_)); }

PeerRecordPtr PeerDirectory::TouchPeer(uint32_t uid, const NetAddress& address) {
  const uint32_t now = NodeNow(clock_);
  PeerRecordPtr record = peers_.FindOrAdd(uid, now);
  const uint32_t ip = address.HostIp();
  const uint16_t port = address.HostPort();
  record->Locked([&](PeerState& peer) {
    peer.lastSeen = now;
    peer.state |= 0xC0;
    peer.received.ResetCounter();
    // A known address is kept: a datagram that merely claims the user id must not redirect the
    // user's messages. The address is taken when none is known, or when it completes the known IP
    // with its port. A peer behind a gateway stays so: the source of its datagram is where its
    // gateway lets this node's datagrams in, not a port that takes connections.
    if (peer.ip == 0 || (peer.ip == ip && (peer.port == 0 || peer.port == port))) {
      // Known by a datagram alone, the user is not yet known as the server knows him (behind a
      // gateway or not, which a download's route needs): a look-up still asks the server.
      if (peer.ip == 0) peer.presenceChanged = true;
      peer.ip = ip;
      peer.port = port;
      peer.infoTime = now;
      peer.lastPassiveTime = now;
      peer.routeState = kRouteDatagramSource;
    }
  });
  return record;
}

void PeerDirectory::OnInfoList(const std::string& infoList) {
  const SignedCard card = identity_.GetCard();
  std::string tag;
  std::string value;
  size_t pos = 0;
  while (XmlSplitChildren(infoList, tag, value, pos)) {
    if (value.empty()) continue;  // a user the server does not know
    const uint32_t uid = static_cast<uint32_t>(StringToUInt(tag));
    const uint32_t now = NodeNow(clock_);
    // Where the server sees the user is where the user receives.
    const uint32_t listedIp = static_cast<uint32_t>(StringToUInt(XmlGetValue(value, "IP")));
    const uint16_t listedPort = StringToUShort(XmlGetValue(value, "Port"));
    if (listedIp != 0 && listedPort != 0) budget_.MarkShown(NetAddress::SetHostOrder(listedIp, listedPort));
    PeerRecordPtr record = peers_.FindOrAdd(uid, now);
    const bool askNatInfo = record->Locked([&](PeerState& peer) {
      bool ask = false;
      peer.lastSeen = now;
      peer.SetName(XmlGetValue(value, "Name"));
      peer.state = static_cast<uint32_t>(StringToUInt(XmlGetValue(value, "State")));
      peer.presenceChanged = false;
      if (peer.routeState == kRouteUndecided) {
        peer.ip = static_cast<uint32_t>(StringToUInt(XmlGetValue(value, "IP")));
        peer.inGateway = XmlFindElement(value, "inGateway");
        if (peer.inGateway) {
          std::string adapterText;
          if (card.Port() != 0) {
            peer.routeState = kRoutePassiveDue;
          } else if (uid == card.UserId()) {
            peer.routeState = kRouteSameNetwork;
            peer.inGateway = false;
          } else if (((peer.ip ^ card.Ip()) & 0xFFFFFF00u) == 0 &&
                     !IsPrivateAddress(GetLocalAdapterIp(adapters_, adapterText))) {
            peer.routeState = kRouteSameNetwork;
            peer.inGateway = false;
          } else {
            ask = true;
            peer.routeState = kRouteBothBehindNat;
          }
        } else {
          const uint16_t port = StringToUShort(XmlGetValue(value, "Port"));
          if (port != 0) peer.port = port;
          peer.routeState = kRoutePublic;
        }
      } else if (peer.routeState != kRouteSameNetwork && !peer.inGateway && XmlFindElement(value, "inGateway")) {
        // A datagram taught this node the peer's address first; the server knows the peer behind
        // a gateway, which a download's route needs (and, behind a gateway here too, its NAT
        // record).
        peer.inGateway = true;
        ask = card.Port() == 0;
      }
      LogDebug("InfoList: user %u at %s, route state %d \r\n", uid, platform::Ipv4ToText(peer.ip).c_str(),
               static_cast<int>(peer.routeState));
      peer.level = static_cast<uint16_t>(StringToUInt(XmlGetValue(value, "Level")));
      peer.infoTime = now;
      peer.version = static_cast<uint8_t>(StringToUInt(XmlGetValue(value, "Version")));
      return ask;
    });
    if (askNatInfo) {
      OutgoingMessage request;
      request.toUid = uid;
      request.content = XmlMakeElement("Fun", "ReqNatInfo");
      request.msgType = "ToSvr";
      SendToUser(request);
    }
    RequestPassive(record);
  }
}

bool PeerDirectory::RequestPassive(const PeerRecordPtr& record) {
  if (!record) return false;
  const SignedCard card = identity_.GetCard();
  const uint32_t now = NodeNow(clock_);
  OutgoingMessage request;
  const bool due = record->Locked([&](PeerState& peer) {
    const int64_t sinceLast = static_cast<int64_t>(now) - peer.lastPassiveTime;
    uint32_t ip = 0;
    if (card.Port() != 0) {
      if (peer.routeState != kRoutePassiveAnswer && peer.routeState != kRoutePassiveDue) return false;
      if (sinceLast < 30) return false;
      ip = card.Ip();
    } else {
      if (peer.routeState != kRouteSameNetwork || sinceLast < 30) return false;
      std::string adapterText;
      ip = GetLocalAdapterIp(adapters_, adapterText);
    }
    peer.lastPassiveTime = now;
    peer.passiveSid = passiveCounter_.fetch_add(1);
    request.toUid = peer.uid;
    request.content = XmlMakeElement("Fun", "Passive") + XmlMakeElement("SID", UIntToString(peer.passiveSid)) +
                      XmlMakeElement("IP", UIntToString(ip)) +
                      XmlMakeElement("Port", UShortToString(transport_.LocalPort()));
    return true;
  });
  if (!due) return true;
  request.msgType = "ToSvr";
  request.address = identity_.GetFunctionAddress();
  request.relay = true;
  SendToUser(request);
  return true;
}

PeerRecordPtr PeerDirectory::NoteSender(uint32_t uid, const NetAddress& source, uint8_t form, bool fromServer) {
  const uint32_t now = NodeNow(clock_);
  PeerRecordPtr record = peers_.FindOrAdd(uid, now, [](PeerState& fresh) { fresh.version = 2; });
  if (fromServer) return record;
  const uint32_t ip = source.HostIp();
  const uint16_t port = source.HostPort();
  record->Locked([&](PeerState& peer) {
    // The source becomes the peer's address only when none is known (or it completes the known IP
    // with a port); a known address moves only by an InfoList or an answer to our Passive request.
    if (peer.ip == 0 || (peer.ip == ip && peer.port == 0)) {
      // Known by a datagram alone, the user is not yet known as the server knows him (behind a
      // gateway or not, which a download's route needs): a look-up still asks the server.
      if (peer.ip == 0) peer.presenceChanged = true;
      peer.ip = ip;
      peer.port = port;
    }
    if (peer.ip == ip && peer.port == port) {
      peer.lastSeen = now;
      peer.version = form;
    }
  });
  return record;
}

bool PeerDirectory::RetireAcked(const PeerRecordPtr& record, uint32_t ackNo, const NetAddress& source,
                                bool fromServer) {
  if (!fromServer) {
    const uint32_t uid = record->Locked([](const PeerState& peer) { return peer.uid; });
    if (budget_.ConfirmProbe(source, ackNo, uid)) {
      LogDebug("%s answered its probe \r\n", NetAddress::ToText(source).c_str());
      SendHeldTo(record, source);
      return true;
    }
  }
  return record->Locked([&](PeerState& peer) {
    for (auto it = peer.sent.begin(); it != peer.sent.end(); ++it) {
      if (it->reqNo != ackNo) continue;
      // Only the address the entry went to, or the server for a relayed entry, can retire it.
      if (fromServer ? !it->relayed : !SameEndpoint(it->address, source)) continue;
      peer.sent.erase(it);
      return true;
    }
    return false;
  });
}

void PeerDirectory::OnAckPassive(const std::string& text, const PeerRecordPtr& record, const NetAddress& source,
                                 uint8_t version) {
  const uint32_t sid = static_cast<uint32_t>(StringToUInt(XmlGetValue(text, "SID")));
  const uint32_t now = NodeNow(clock_);
  std::vector<PeerDatagram> released;
  const bool answered = record->Locked([&](PeerState& peer) {
    if (sid == 0 || sid != peer.passiveSid) return false;
    peer.ip = source.HostIp();
    peer.port = source.HostPort();
    peer.version = version;
    if (peer.routeState == kRouteSameNetwork) peer.routeState = kRouteDatagramSource;
    if (peer.routeState == kRoutePassiveDue) peer.routeState = kRoutePassiveAnswer;
    while (!peer.waiting.empty()) {
      OutgoingEntry entry = std::move(peer.waiting.front());
      peer.waiting.pop_front();
      entry.sendTime = now;
      entry.relayed = false;
      entry.address = source;
      released.push_back(PrepareSend(entry, version >= 2));
      peer.sent.push_back(std::move(entry));
    }
    return true;
  });
  if (!answered) return;
  for (const PeerDatagram& datagram : released) FinishSend(datagram);
}

bool IsAllowedPeerTarget(uint32_t hostIp, uint32_t heartbeatIp) {
  const uint32_t first = hostIp >> 24;
  if (hostIp == 0 || hostIp == 0xFFFFFFFFu || first == 0) return false;
  if (first >= 224) return false;  // multicast and reserved
  if (first == 127) return (heartbeatIp >> 24) == 127;
  return true;
}

bool PeerDirectory::IsAllowedPeerAddress(uint32_t hostIp) {
  return IsAllowedPeerTarget(hostIp, identity_.GetFunctionAddress().HostIp());
}

bool PeerDirectory::IsKnownPeerAt(uint32_t uid, uint32_t hostIp) {
  if (!IsAllowedPeerAddress(hostIp)) return false;
  PeerRecordPtr record = FindPeerSlot(uid);
  if (!record) return false;
  return record->Locked([&](const PeerState& peer) { return peer.ip == hostIp; });
}

bool PeerDirectory::HasRouteTo(uint32_t uid, uint32_t hostIp) {
  if (!IsAllowedPeerAddress(hostIp)) return false;
  PeerRecordPtr record = FindPeerSlot(uid);
  if (!record) return false;
  return record->Locked([&](const PeerState& peer) { return peer.ip == hostIp && peer.routeState != kRouteUndecided; });
}

void PeerDirectory::NotePassiveSender(uint32_t uid, const NetAddress& address) {
  const uint32_t now = NodeNow(clock_);
  PeerRecordPtr record = peers_.FindOrAdd(uid, now, [](PeerState& fresh) { fresh.version = 2; });
  record->Locked([&](PeerState& peer) {
    if (peer.ip != 0) return;
    peer.ip = address.HostIp();
    peer.port = address.HostPort();
    peer.lastSeen = now;
    peer.infoTime = now;
    if (peer.routeState == kRouteUndecided) peer.routeState = kRoutePublic;
  });
}

PeerRecordPtr PeerDirectory::ServerRecord() {
  const uint32_t now = NodeNow(clock_);
  return peers_.FindOrAdd(0, now, [now](PeerState& record) {
    record.version = 2;
    record.lastSeen = now;
  });
}

int32_t PeerDirectory::SendToUser(OutgoingMessage message) {
  const uint32_t reqNo = nextReqNo_.fetch_add(1);
  const uint32_t now = NodeNow(clock_);
  OutgoingEntry entry;
  entry.sendTime = now;
  entry.toUid = message.toUid;
  entry.reqNo = reqNo;
  entry.text = MessageText(message, reqNo, now);

  if (message.relay) {
    transport_.SendDatagram(identity_.GetFunctionAddress(), entry.text, true);
    return static_cast<int32_t>(reqNo);
  }
  if (message.address.port != 0) return SendToAddress(message, entry) ? static_cast<int32_t>(reqNo) : -1;
  if (message.toUid != 0 && SendAlongPeerRoute(message.toUid, entry, now)) return static_cast<int32_t>(reqNo);
  SendThroughServer(entry);
  return static_cast<int32_t>(reqNo);
}

std::string PeerDirectory::MessageText(const OutgoingMessage& message, uint32_t reqNo, uint32_t now) const {
  if (XmlFindElement(message.content, "MsgTp")) return message.content;
  const std::string myUid = UIntToString(identity_.GetMyUid());
  return XmlMakeElement("UID", myUid) + XmlMakeElement("ReqNo", UIntToString(reqNo)) + XmlMakeElement("Cmd", "Msg") +
         XmlMakeElement("FromUID", myUid) + XmlMakeElement("ToUID", UIntToString(message.toUid)) +
         XmlMakeElement("Msg", XmlMakeElement("Cnt", message.content) +
                                   XmlMakeElement("Tm", FormatCTimeText(static_cast<time_t>(now))) +
                                   XmlMakeElement("MsgTp", message.msgType));
}

bool PeerDirectory::SendToAddress(const OutgoingMessage& message, OutgoingEntry entry) {
  if (!IsAllowedPeerAddress(message.address.HostIp())) {
    LogDebug("refused to send to %s \r\n", NetAddress::ToText(message.address).c_str());
    return false;
  }
  PeerRecordPtr record = TouchPeer(message.toUid, message.address);
  entry.address = message.address;
  entry.version = message.version;
  const PeerDatagram datagram = record->Locked([&](PeerState& peer) {
    PeerDatagram prepared = PrepareSend(entry, (message.version != 0 ? message.version : peer.version) >= 2);
    peer.sent.push_back(entry);
    return prepared;
  });
  FinishSend(datagram);
  return true;
}

bool PeerDirectory::SendAlongPeerRoute(uint32_t toUid, OutgoingEntry entry, uint32_t now) {
  PeerRecordPtr record = peers_.FindOrAdd(toUid, now);
  enum class Route { Server, Direct, Wait } route = Route::Server;
  PeerDatagram datagram;
  record->Locked([&](PeerState& peer) {
    if (peer.ip == 0 || !IsAllowedPeerAddress(peer.ip)) {
      route = Route::Server;
    } else if (peer.port != 0) {
      route = Route::Direct;
      entry.address = peer.Address();
      datagram = PrepareSend(entry, peer.version >= 2);
      peer.sent.push_back(entry);
    } else if (peer.routeState == kRouteSameNetwork || peer.routeState == kRoutePassiveDue) {
      route = Route::Wait;
      peer.waiting.push_back(entry);
    }
    // Without a port in any other route state no peer could receive the message at the IP
    // alone, so it goes through the server.
  });
  if (route == Route::Direct) FinishSend(datagram);
  if (route == Route::Wait) RequestPassive(record);
  return route != Route::Server;
}

// Through the heartbeat server, waiting for the server's AckNo on the server's record.
void PeerDirectory::SendThroughServer(OutgoingEntry entry) {
  PeerRecordPtr server = ServerRecord();
  const NetAddress function = identity_.GetFunctionAddress();
  entry.address = function;
  entry.relayed = true;
  server->Locked([&](PeerState& peer) { peer.sent.push_back(entry); });
  transport_.SendDatagram(function, entry.text, true);
}

bool PeerDirectory::IsServerAddress(const NetAddress& address) {
  return SameEndpoint(address, identity_.GetFunctionAddress()) || SameEndpoint(address, identity_.GetCardAddress());
}

void PeerDirectory::NoteReceived(const NetAddress& source, size_t bytes) {
  if (!IsServerAddress(source)) budget_.Received(source, bytes);
}

void PeerDirectory::SendAcknowledgement(const NetAddress& to, const std::string& text, bool packed) {
  if (IsServerAddress(to)) {
    transport_.SendDatagram(to, text, packed);
    return;
  }
  const std::vector<uint8_t> bytes = Encode(text, packed);
  if (bytes.empty()) return;
  budget_.Spent(to, bytes.size());
  transport_.SendRaw(to, bytes.data(), bytes.size());
}

bool PeerDirectory::TakeBudget(const NetAddress& to, size_t bytes, bool packed) {
  return IsServerAddress(to) || budget_.TrySpend(to, bytes, ProbeReserve(packed));
}

PeerDirectory::PeerDatagram PeerDirectory::Prepare(const NetAddress& to, uint32_t toUid, const std::string& text,
                                                   bool packed) {
  PeerDatagram datagram{to, toUid, Encode(text, packed), packed, true};
  if (!datagram.bytes.empty()) datagram.go = TakeBudget(to, datagram.bytes.size(), packed);
  return datagram;
}

PeerDirectory::PeerDatagram PeerDirectory::PrepareSend(OutgoingEntry& entry, bool packed) {
  PeerDatagram datagram = Prepare(entry.address, entry.toUid, entry.text, packed);
  entry.held = !datagram.go;
  return datagram;
}

void PeerDirectory::FinishSend(const PeerDatagram& datagram) {
  if (!datagram.go) {
    SendProbe(datagram.to, datagram.toUid, datagram.packed);
  } else if (!datagram.bytes.empty()) {
    transport_.SendRaw(datagram.to, datagram.bytes.data(), datagram.bytes.size());
  }
}

namespace {

// The probe: a request every peer acknowledges, numbered with the address's probe number.
OutgoingMessage Probe(uint32_t toUid) {
  OutgoingMessage probe;
  probe.toUid = toUid;
  probe.content = XmlMakeElement("Fun", "ReqNatInfo");
  probe.msgType = "ToSvr";
  return probe;
}

// Packed here rather than by the codec, which writes every ReqNatInfo it packs to the console.
std::vector<uint8_t> EncodeProbe(const std::string& text, bool packed) {
  if (!packed) return std::vector<uint8_t>(text.begin(), text.end());
  VornMsgDatagram datagram;
  VornMsgReqNatInfo kind;
  if (!kind.UnPackXML(text) || kind.Pack(datagram) == 0) return {};
  return datagram;
}

}  // namespace

size_t PeerDirectory::ProbeReserve(bool packed) const {
  // With the widest numbers a probe can carry; its time stamp is of fixed width, and so is the
  // whole packed form.
  const auto measure = [this](bool packedForm) {
    return EncodeProbe(MessageText(Probe(UINT32_MAX), 0x7FFFFFFFu, NodeNow(clock_)), packedForm).size();
  };
  if (!packed) return measure(false);
  static const size_t packedSize = measure(true);
  return packedSize;
}

void PeerDirectory::SendProbe(const NetAddress& to, uint32_t toUid, bool packed) {
  const uint32_t number = budget_.ProbeDue(to);
  if (number == 0) return;
  const std::vector<uint8_t> bytes = EncodeProbe(MessageText(Probe(toUid), number, NodeNow(clock_)), packed);
  if (bytes.empty() || !budget_.TrySpendProbe(to, number, bytes.size(), toUid)) return;
  LogDebug("probe to %s \r\n", NetAddress::ToText(to).c_str());
  transport_.SendRaw(to, bytes.data(), bytes.size());
}

void PeerDirectory::SendHeldTo(const PeerRecordPtr& record, const NetAddress& address) {
  std::vector<PeerDatagram> released;
  record->Locked([&](PeerState& peer) {
    for (OutgoingEntry& entry : peer.sent) {
      if (entry.held && SameEndpoint(entry.address, address)) {
        released.push_back(PrepareSend(entry, (entry.version != 0 ? entry.version : peer.version) >= 2));
      }
    }
  });
  for (const PeerDatagram& datagram : released) FinishSend(datagram);
}

void PeerDirectory::SweepPeers(bool serving) {
  // A message sent again: a held one is prepared (and its held mark kept right) under its record's
  // lock; one that went already is encoded and taken from the budget after the lock.
  struct Resend {
    PeerDatagram datagram;
    std::string text;
    bool prepared = false;
  };
  const uint32_t now = NodeNow(clock_);
  std::vector<Resend> resends;
  std::vector<OutgoingMessage> relays;
  std::vector<uint32_t> leaveUploadQueue;

  peers_.Sweep([&](uint32_t uid, PeerState& record, bool held) {
    // A peer a download waits on stays known however long its queue keeps it quiet.
    if (!held && Age(now, record.lastSeen) > kQuietSeconds) {
      record.expired = true;
      return true;
    }
    for (OutgoingEntry& entry : record.sent) {
      if (Age(now, entry.sendTime) <= kResendSeconds) {
        const bool packed = (entry.version != 0 ? entry.version : record.version) >= 2;
        if (entry.held) {
          resends.push_back({PrepareSend(entry, packed), std::string(), true});
        } else {
          resends.push_back({PeerDatagram{entry.address, entry.toUid, {}, packed, false}, entry.text, false});
        }
        continue;
      }
      record.expired = true;
      // An answer that went (or waited) to an address that never showed it receives is not handed
      // to the server either: the address may be a forged source, the user id too.
      const bool unshownAnswer = !entry.relayed && IsAnswer(entry.text) && !budget_.IsShown(entry.address);
      if (IsRelayWorthy(entry.text) && record.relayCount == 0 && !unshownAnswer) {
        entry.sendTime = now;
        record.expired = false;
        OutgoingMessage relay;
        relay.toUid = entry.toUid;
        relay.content = entry.text;
        relay.relay = true;
        relays.push_back(relay);
        relays.push_back(relay);
        ++record.relayCount;
      }
      if (serving) leaveUploadQueue.push_back(uid);
      break;
    }
    for (const OutgoingEntry& entry : record.waiting) {
      if (Age(now, entry.sendTime) <= kResendSeconds) continue;
      record.expired = true;
      if (serving) leaveUploadQueue.push_back(uid);
      break;
    }
    if (held && record.expired) {
      // The record stays: only the messages that went unanswered go.
      const auto stale = [&](const OutgoingEntry& entry) { return Age(now, entry.sendTime) > kResendSeconds; };
      record.sent.remove_if(stale);
      record.waiting.remove_if(stale);
      record.expired = false;
    }
    return record.expired;
  });

  // Sends and the upload queue are called after the table's lock is released: the upload queue
  // sends through the node under its own lock.
  // Re-sends keep to the budget too.
  for (Resend& resend : resends) {
    PeerDatagram& datagram = resend.datagram;
    if (!resend.prepared) datagram = Prepare(datagram.to, datagram.toUid, resend.text, datagram.packed);
    FinishSend(datagram);
  }
  budget_.ForgetQuiet();
  for (OutgoingMessage& relay : relays) SendToUser(std::move(relay));
  for (uint32_t uid : leaveUploadQueue) uploads_.RemoveUser(uid);
}

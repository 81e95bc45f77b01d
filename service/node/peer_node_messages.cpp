// One received datagram: its form, the acknowledgement of numbered messages, the sender's record,
// the retiring of acknowledged messages, the heartbeat server's control messages and commands, and
// the messages the node sends the server for the command server (contact list, punishment).

#include <vector>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/datagram_codec.h"
#include "service/node/peer_node.h"

using namespace svcxml;

namespace {

bool SameEndpoint(const NetAddress& a, const NetAddress& b) {
  return a.HostIp() == b.HostIp() && a.HostPort() == b.HostPort();
}

}  // namespace

void PeerNode::HandleHeartbeatMessage(ReceivedDatagram& datagram) {
  RecognisedDatagram recognised;
  if (!RecogniseDatagram(datagram.data.get(), static_cast<size_t>(datagram.length), recognised)) return;
  if (recognised.form == DatagramForm::NatCheckerReply) {
    links_.nat->HandleReply(datagram.data.get(), static_cast<size_t>(datagram.length), datagram.sender);
    return;
  }
  datagram.form = static_cast<uint8_t>(recognised.form);
  datagram.version = recognised.version;
  const std::string& text = recognised.text;

  uint32_t uid = static_cast<uint32_t>(StringToUInt(XmlGetValue(text, "UID")));
  const NetAddress function = GetFunctionAddress();
  const bool fromFunction = SameEndpoint(datagram.sender, function);
  const bool fromServer = fromFunction || SameEndpoint(datagram.sender, GetCardAddress());
  NetAddress reply;
  if (fromServer) {
    uid = 0;
    reply = function;
  } else {
    if (uid == 0 || uid >= PeerTable::kMaxIndexedUid) return;
    reply = datagram.sender;
  }

  if (XmlFindElement(text, "ReqNo")) {
    const std::string ack = XmlMakeElement("UID", UIntToString(GetMyUid())) +
                            XmlMakeElement("AckNo", XmlGetValue(text, "ReqNo")) +
                            XmlMakeElement("ToUID", XmlGetValue(text, "FromUID"));
    SendDatagram(reply, ack, datagram.form == static_cast<uint8_t>(DatagramForm::Packed));
  }

  const uint32_t now = Now();
  PeerRecordPtr record = peers_.FindOrAdd(uid, now, [](PeerRecord& fresh) { fresh.version = 2; });
  if (!fromServer) {
    const uint32_t ip = datagram.sender.HostIp();
    const uint16_t port = datagram.sender.HostPort();
    CriticalSectionGuard guard(record->lock);
    // The source becomes the peer's address only when none is known (or it completes the known IP
    // with a port); a known address moves only by an InfoList or an answer to our Passive request.
    if (record->ip == 0 || (record->ip == ip && record->port == 0)) {
      record->ip = ip;
      record->port = port;
    }
    if (record->ip == ip && record->port == port) {
      record->lastSeen = now;
      record->version = datagram.form;
    }
  }

  const uint32_t ackNo = static_cast<uint32_t>(StringToUInt(XmlGetValue(text, "AckNo")));
  if (ackNo != 0) {
    bool retired = false;
    {
      CriticalSectionGuard guard(record->lock);
      for (auto it = record->sent.begin(); it != record->sent.end(); ++it) {
        if (it->reqNo != ackNo) continue;
        // Only the address the entry went to, or the server for a relayed entry, can retire it.
        if (fromServer ? !it->relayed : !SameEndpoint(it->address, datagram.sender)) continue;
        record->sent.erase(it);
        retired = true;
        break;
      }
    }
    if (retired) LogDebug("AckNo %u from %u \r\n", ackNo, uid);
    return;
  }

  if (fromServer && HandleServerControl(text, fromFunction)) return;

  const std::string command = XmlGetValue(text, "Cmd");
  if (command.empty()) return;
  if (command == "Msg") {
    OnPeerMsg(text, uid, record, datagram, fromServer);
  } else if (command == "InfoList") {
    if (fromServer) OnInfoList(XmlGetValue(text, "InfoList"));
  } else if (command == "StateList") {
    if (fromServer) OnStateList(XmlGetValue(text, "StateList"));
  } else if (command == "AckPassive") {
    OnAckPassive(text, record, datagram);
  }
}

bool PeerNode::HandleServerControl(const std::string& text, bool fromFunctionAddress) {
  if (XmlFindElement(text, "CardOK")) {
    lastHeartAnswer_.store(Now());
    return true;
  }
  if (XmlFindElement(text, "ChangeIP")) {
    OnChangeIP(text);
    return true;
  }
  if (fromFunctionAddress && XmlFindElement(text, "Err")) {
    links_.login->SetLoginState(kNodeHeartbeatLost);
    return true;
  }
  if (XmlFindElement(text, "Ack_ReqSocketAddr")) {
    OnAckReqSocketAddr(text);
    return true;
  }
  return false;
}

void PeerNode::OnChangeIP(const std::string& text) {
  const uint32_t ip = static_cast<uint32_t>(StringToUInt(XmlGetValue(text, "IP")));
  std::string adapterText;
  const uint32_t adapterIp = GetLocalAdapterIp(adapterText);
  SignedCard copy;
  {
    std::lock_guard<std::mutex> guard(identityLock_);
    card_.SetIp(ip);
    if (ip != adapterIp) card_.SetPort(0);  // no longer reachable directly
    copy = card_;
  }
  // The stored card is signed afresh; the node's own copy keeps its expiry and check value.
  copy.Sign();
  links_.config->SetString("Card", copy.ToBase64());

  OutgoingMessage notice;
  notice.toUid = 0;
  notice.content = XmlMakeElement("UID", UIntToString(copy.UserId())) + XmlMakeElement("Port", UShortToString(copy.Port()));
  notice.msgType = "MyPort";
  notice.address = GetFunctionAddress();
  notice.relay = true;
  SendToUser(notice);
}

void PeerNode::OnAckReqSocketAddr(const std::string& text) {
  const std::string ipText = XmlGetValue(text, "IP");
  const std::string portText = XmlGetValue(text, "Port");
  const uint32_t ip = static_cast<uint32_t>(StringToInt(ipText));
  const uint16_t port = StringToUShort(portText);
  LogLine("ip(str):" + ipText);
  LogLine("Port(str):" + portText);
  LogLine("ip(int):" + UIntToString(ip));
  LogLine("Port(short)" + UShortToString(port));
  links_.nat->SetPublicAddress(ip, port);
  lastSockAddrAnswer_.store(Now());
}

void PeerNode::OnPeerMsg(const std::string& text, uint32_t uid, const PeerRecordPtr& record,
                         const ReceivedDatagram& datagram, bool fromServer) {
  const uint32_t number = static_cast<uint32_t>(StringToUInt(XmlGetValue(text, "ReqNo")));
  if (fromServer) {
    {
      CriticalSectionGuard guard(nodeLock_);
      if (relayedRing_.Contains(number)) return;  // a repeat
      relayedRing_.Add(number);
    }
    Dispatch(static_cast<uint32_t>(StringToUInt(XmlGetValue(text, "FromUID"))), XmlGetValue(text, "Msg"),
             datagram.version, NetAddress{});
    return;
  }
  {
    CriticalSectionGuard guard(record->lock);
    if (record->received.Contains(number)) return;
    record->received.Add(number);
  }
  Dispatch(uid, XmlGetValue(text, "Msg"), datagram.version, datagram.sender);
}

void PeerNode::OnAckPassive(const std::string& text, const PeerRecordPtr& record, const ReceivedDatagram& datagram) {
  const uint32_t sid = static_cast<uint32_t>(StringToUInt(XmlGetValue(text, "SID")));
  const uint32_t now = Now();
  std::vector<std::string> released;
  {
    CriticalSectionGuard guard(record->lock);
    if (sid == 0 || sid != record->passiveSid) return;
    record->ip = datagram.sender.HostIp();
    record->port = datagram.sender.HostPort();
    record->version = datagram.version;
    if (record->routeState == kRouteSameNetwork) record->routeState = kRouteDatagramSource;
    if (record->routeState == kRoutePassiveDue) record->routeState = kRoutePassiveAnswer;
    while (!record->waiting.empty()) {
      OutgoingEntry entry = std::move(record->waiting.front());
      record->waiting.pop_front();
      entry.sendTime = now;
      entry.relayed = false;
      entry.address = datagram.sender;
      released.push_back(entry.text);
      record->sent.push_back(std::move(entry));
    }
  }
  for (const std::string& message : released) SendDatagram(datagram.sender, message, datagram.version >= 2);
}

void PeerNode::OnStateList(const std::string& stateList) {
  const uint32_t myUid = GetMyUid();
  std::vector<uint32_t> cameOnline;
  std::string changes;
  {
    CriticalSectionGuard guard(nodeLock_);
    std::string tag;
    std::string value;
    size_t pos = 0;
    while (XmlSplitChildren(stateList, tag, value, pos)) {
      const uint32_t uid = static_cast<uint32_t>(StringToUInt(tag));
      const uint32_t newState = static_cast<uint32_t>(StringToUInt(XmlGetValue(value, "State")));
      auto it = stateMap_.find(uid);
      const uint32_t oldState = it == stateMap_.end() ? 0 : it->second;
      if (newState == oldState) continue;
      if ((oldState & 0x40) == 0 && (newState & 0x40) != 0 && uid != myUid) cameOnline.push_back(uid);
      stateMap_[uid] = newState;
      changes += XmlMakeElement(UIntToString(uid), XmlMakeElement("OLDSTATE", UIntToString(oldState)) +
                                                       XmlMakeElement("NEWSTATE", UIntToString(newState)));
    }
  }
  for (uint32_t uid : cameOnline) {
    OutgoingMessage request;
    request.toUid = uid;
    request.content = XmlMakeElement("Fun", "ReqDescribe");
    request.msgType = "ToSvr";
    SendToUser(request);
  }
  if (!changes.empty()) links_.ui->SendToUI(XmlMakeElement("Cmd", "STATELIST") + XmlMakeElement("STATELIST", changes));
}

uint32_t PeerNode::ReportedState(uint32_t uid) {
  CriticalSectionGuard guard(nodeLock_);
  auto it = stateMap_.find(uid);
  return it == stateMap_.end() ? 0 : it->second;
}

void PeerNode::SetContactListText(const std::string& text) {
  CriticalSectionGuard guard(nodeLock_);
  contactListText_ = text;
}

void PeerNode::SendContactList(bool send) {
  std::string text;
  {
    CriticalSectionGuard guard(nodeLock_);
    text = contactListText_;
  }
  if (text.empty()) {
    const std::string groups = links_.config->ReadFriends();
    std::string groupTag;
    std::string groupValue;
    size_t groupPos = 0;
    uint32_t n = 0;
    while (XmlSplitChildren(groups, groupTag, groupValue, groupPos)) {
      std::string friendTag;
      std::string friendValue;
      size_t friendPos = 0;
      while (XmlSplitChildren(groupValue, friendTag, friendValue, friendPos)) {
        text += XmlMakeElement("U" + UIntToString(n), friendTag);
        ++n;
      }
    }
    text += XmlMakeElement("U" + UIntToString(n), UIntToString(GetMyUid()));
    ++n;
    text += XmlMakeElement("Num", UIntToString(n));
    CriticalSectionGuard guard(nodeLock_);
    if (contactListText_.empty()) contactListText_ = text;
    text = contactListText_;
  }
  if (!send || text.empty()) return;
  OutgoingMessage list;
  list.toUid = 0;
  list.content = text;
  list.msgType = "ContactList";
  SendToUser(list);
}

bool PeerNode::SendPunish(const std::string& who, int32_t days, int32_t type, const std::string& why) {
  OutgoingMessage punish;
  punish.toUid = 0;
  punish.content = XmlMakeElement("who", who) + XmlMakeElement("days", IntToString(days)) +
                   XmlMakeElement("type", IntToString(type)) + XmlMakeElement("why", why);
  punish.msgType = "Punish";
  SendToUser(punish);
  return true;
}

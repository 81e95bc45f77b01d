// Sending a message to a user: the envelope, the request number, the route (through the heartbeat
// server, straight to a known address, or held back until a peer behind a gateway has answered a
// Passive request), and the once-a-second sweep that sends unanswered messages again, falls back
// once to relaying and drops peers that have gone quiet.

#include <ctime>
#include <vector>

#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/node/peer_node.h"

using namespace svcxml;

namespace {

constexpr int64_t kResendSeconds = 6;
constexpr int64_t kQuietSeconds = 120;

// Local time in the C library's ctime layout without its line feed.
std::string CTimeText(time_t when) {
  char buffer[32] = {};
  if (ctime_r(&when, buffer) == nullptr) return std::string();
  std::string text(buffer);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Kinds that the sweep relays once through the heartbeat server before it gives a peer up.
bool IsRelayWorthy(const std::string& text) {
  const std::string fun = XmlGetValue(text, "Fun");
  if (fun == "ReqDescribe" || fun == "ReqDir" || fun == "ReqFileMd5") return true;
  const std::string type = XmlGetValue(text, "MsgTp");
  return type == "AckDescribe" || type == "AckDir" || type == "Chat" || type == "AckFileMd5";
}

int64_t Age(uint32_t now, uint32_t then) { return static_cast<int64_t>(now) - static_cast<int64_t>(then); }

}  // namespace

bool PeerNode::IsAllowedPeerAddress(uint32_t hostIp) {
  const uint32_t first = hostIp >> 24;
  if (hostIp == 0 || hostIp == 0xFFFFFFFFu || first == 0) return false;
  if (first >= 224) return false;  // multicast and reserved
  if (first == 127) return (GetFunctionAddress().HostIp() >> 24) == 127;
  return true;
}

PeerRecordPtr PeerNode::ServerRecord() {
  const uint32_t now = Now();
  return peers_.FindOrAdd(0, now, [now](PeerRecord& record) {
    record.version = 2;
    record.lastSeen = now;
  });
}

int32_t PeerNode::SendToUser(OutgoingMessage message) {
  const uint32_t reqNo = nextReqNo_.fetch_add(1);
  const uint32_t now = Now();

  std::string text;
  if (XmlFindElement(message.content, "MsgTp")) {
    text = message.content;
  } else {
    const std::string myUid = UIntToString(GetMyUid());
    text = XmlMakeElement("UID", myUid) + XmlMakeElement("ReqNo", UIntToString(reqNo)) +
           XmlMakeElement("Cmd", "Msg") + XmlMakeElement("FromUID", myUid) +
           XmlMakeElement("ToUID", UIntToString(message.toUid)) +
           XmlMakeElement("Msg", XmlMakeElement("Cnt", message.content) +
                                     XmlMakeElement("Tm", CTimeText(static_cast<time_t>(now))) +
                                     XmlMakeElement("MsgTp", message.msgType));
  }

  OutgoingEntry entry;
  entry.sendTime = now;
  entry.toUid = message.toUid;
  entry.reqNo = reqNo;
  entry.text = text;

  if (message.relay) {
    SendDatagram(GetFunctionAddress(), text, true);
    return static_cast<int32_t>(reqNo);
  }

  if (message.address.port != 0) {
    if (!IsAllowedPeerAddress(message.address.HostIp())) {
      LogDebug("refused to send to %s \r\n", NetAddress::ToText(message.address).c_str());
      return -1;
    }
    PeerRecordPtr record = TouchPeer(message.toUid, message.address);
    uint8_t version = 1;
    entry.address = message.address;
    {
      CriticalSectionGuard guard(record->lock);
      record->sent.push_back(entry);
      version = record->version;
    }
    SendDatagram(message.address, text, version >= 2);
    return static_cast<int32_t>(reqNo);
  }

  if (message.toUid != 0) {
    PeerRecordPtr record = peers_.FindOrAdd(message.toUid, now);
    enum class Route { Server, Direct, Wait } route = Route::Server;
    uint8_t version = 1;
    NetAddress to;
    {
      CriticalSectionGuard guard(record->lock);
      if (record->ip == 0 || !IsAllowedPeerAddress(record->ip)) {
        route = Route::Server;
      } else if (record->port != 0) {
        route = Route::Direct;
        to = record->Address();
        entry.address = to;
        record->sent.push_back(entry);
        version = record->version;
      } else if (record->routeState == kRouteSameNetwork || record->routeState == kRoutePassiveDue) {
        route = Route::Wait;
        record->waiting.push_back(entry);
      }
      // Without a port in any other route state no peer could receive the message at the IP
      // alone, so it goes through the server.
    }
    if (route == Route::Direct) {
      SendDatagram(to, text, version >= 2);
      return static_cast<int32_t>(reqNo);
    }
    if (route == Route::Wait) {
      RequestPassive(record);
      return static_cast<int32_t>(reqNo);
    }
  }

  // Through the heartbeat server, waiting for the server's AckNo on the server's record.
  PeerRecordPtr server = ServerRecord();
  const NetAddress function = GetFunctionAddress();
  entry.address = function;
  entry.relayed = true;
  {
    CriticalSectionGuard guard(server->lock);
    server->sent.push_back(entry);
  }
  SendDatagram(function, text, true);
  return static_cast<int32_t>(reqNo);
}

void PeerNode::SweepPeers() {
  struct Resend {
    NetAddress to;
    std::string text;
    bool packed;
  };
  const uint32_t now = Now();
  const bool serving = serving_.load();
  std::vector<Resend> resends;
  std::vector<OutgoingMessage> relays;
  std::vector<uint32_t> leaveUploadQueue;

  peers_.Sweep([&](uint32_t uid, PeerRecord& record) {
    CriticalSectionGuard guard(record.lock);
    if (Age(now, record.lastSeen) > kQuietSeconds) {
      record.expired = true;
      return true;
    }
    for (OutgoingEntry& entry : record.sent) {
      if (Age(now, entry.sendTime) <= kResendSeconds) {
        resends.push_back({entry.address, entry.text, record.version >= 2});
        continue;
      }
      record.expired = true;
      if (IsRelayWorthy(entry.text) && record.relayCount == 0) {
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
    return record.expired;
  });

  // Sends and the upload queue are called after the table's lock is released: the upload queue
  // sends through the node under its own lock.
  for (const Resend& resend : resends) SendDatagram(resend.to, resend.text, resend.packed);
  for (OutgoingMessage& relay : relays) SendToUser(std::move(relay));
  for (uint32_t uid : leaveUploadQueue) links_.uploads->RemoveUser(uid);
}

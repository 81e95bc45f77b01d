// The requests other peers send ("MsgTp" "ToSvr"), one handler per "Fun".

#include <unordered_map>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/network_adapters.h"
#include "service/node/peer_handlers.h"

using namespace svcxml;

namespace {

constexpr int64_t kAckPassiveSpacingMs = 1000;
// Targets remembered for the spacing; older ones are forgotten once this many are held.
constexpr size_t kAckPassiveTargets = 1024;

// Echoed texts holding tags would change the kind the answer packs as: such a request is refused,
// and the texts go back empty.
bool Blank(std::string& text) {
  // A text such as "a<b" is emptied and reported; one without angle brackets stays as it is.
  if (text.find_first_of("<>") == std::string::npos) return false;
  text.clear();
  return true;
}

}  // namespace

const PeerHandlers::Table& PeerHandlers::RequestTable() {
  // Built once, on the first call, and shared by all later ones. A new kind of request needs a row
  // here beside its handler.
  static const Table table = {
      {"ReqDescribe", &PeerHandlers::OnReqDescribe},
      {"WhoAreYou", &PeerHandlers::OnWhoAreYou},
      {"Passive", &PeerHandlers::OnPassive},
      {"PassiveConn", &PeerHandlers::OnPassiveConn},
      {"ReqDir", &PeerHandlers::OnReqDir},
      {"ReqFriend", &PeerHandlers::OnReqFriend},
      {"ReqQueue", &PeerHandlers::OnReqQueue},
      {"ReqFileMd5", &PeerHandlers::OnReqFileMd5},
      {"ReqTraversal", &PeerHandlers::OnReqTraversal},
      {"ReqNatInfo", &PeerHandlers::OnReqNatInfo},
  };
  return table;
}

void PeerHandlers::OnReqDescribe(const PeerMessage& m) {
  // The configured description goes in without an element of its own, so its tags stand beside SID
  // and Name. The SID is echoed for the requester to match the answer.
  const std::string content = XmlMakeElement("SID", XmlGetValue(m.cnt, "SID")) + links_.config.GetString("Describe") +
                              XmlMakeElement("Name", identity_.GetCard().Nickname());
  // A message passed on by the heartbeat server arrives with an all-zero source, so port 0 means
  // there is no address to answer and the reply takes the server's way too.
  if (m.source.HostPort() != 0) {
    ReplyToSource(m, content, "AckDescribe");
    return;
  }
  OutgoingMessage reply;
  reply.toUid = m.sender;
  reply.content = content;
  reply.msgType = "AckDescribe";
  reply.relay = true;
  directory_.SendToUser(reply);
}

void PeerHandlers::OnWhoAreYou(const PeerMessage& m) {
  ReplyToSource(
      m, XmlMakeElement("UID", UIntToString(identity_.GetMyUid())) + XmlMakeElement("SID", XmlGetValue(m.cnt, "SID")),
      "AckWhoAreYou");
}

// Answers a peer that wants this node to send first: the AckPassive goes to the address named in
// the request, and its source shows the peer where this node can be reached. A node with a public
// port ignores the request.
void PeerHandlers::OnPassive(const PeerMessage& m) {
  if (!identity_.HasNoPublicPort()) return;
  const uint32_t ip = static_cast<uint32_t>(StringToInt(XmlGetValue(m.cnt, "IP")));
  const uint16_t port = StringToUShort(XmlGetValue(m.cnt, "Port"));
  const NetAddress target = NetAddress::SetHostOrder(ip, port);
  // The heartbeat server vouches for the sender of a relayed request, which may be the first this
  // node hears of it; one that comes straight counts only from a peer the node had a route to.
  const bool accepted =
      port != 0 && (m.Relayed() ? directory_.IsAllowedPeerAddress(ip) : directory_.HasRouteTo(m.sender, ip));
  if (!accepted) {
    LogCountedPrintf("refused Passive from %u", m.sender);
    return;
  }
  // Noted only once the request is accepted, but before the spacing check, so the sender is
  // recorded even when the answer is held back.
  if (m.Relayed()) directory_.NotePassiveSender(m.sender, target);
  if (!AckPassiveDue(target)) {
    LogDebug("AckPassive to %s held back: one a second \r\n", NetAddress::ToText(target).c_str());
    return;
  }
  const std::string text = XmlMakeElement("UID", UIntToString(identity_.GetMyUid())) +
                           XmlMakeElement("Cmd", "AckPassive") + XmlMakeElement("SID", XmlGetValue(m.cnt, "SID"));
  // The answer travels in the form the request came in: packed from version 2 on, else text.
  transport_.SendDatagram(target, text, m.version >= 2);
}

// Says whether an AckPassive may go to the target now, and records the time if so. The spacing
// counts per address and port, whoever asked. Check and update share one lock, so two workers
// cannot both get true for the same target.
bool PeerHandlers::AckPassiveDue(const NetAddress& target) {
  const int64_t now = clock_.NowMs();
  // The IP sits above the 16 bits of the port, so different pairs never share a key: IP 1 with
  // port 2 gives 65538.
  const uint64_t key = (static_cast<uint64_t>(target.HostIp()) << 16) | target.HostPort();
  std::lock_guard<std::mutex> guard(ackPassiveLock_);
  if (lastAckPassive_.size() >= kAckPassiveTargets) {
    // An entry this old would no longer hold anything back, so dropping it changes no answer.
    // Younger entries stay, even if the map then grows past the limit.
    std::erase_if(lastAckPassive_, [now](const auto& entry) { return now - entry.second >= kAckPassiveSpacingMs; });
  }
  // try_emplace leaves an existing time untouched, so it can still be compared below.
  const auto [last, added] = lastAckPassive_.try_emplace(key, now);
  if (added) return true;
  // A refusal does not move the stored time. Requests at 0, 600 and 1200 ms get yes, no, yes,
  // since the third is measured from the first.
  if (now - last->second < kAckPassiveSpacingMs) return false;
  last->second = now;
  return true;
}

// Opens a connection back to a peer that cannot connect to this node itself. Only the port is
// taken from the message; the IP comes from the datagram's source or from the peer table.
void PeerHandlers::OnPassiveConn(const PeerMessage& m) {
  if (!identity_.HasNoPublicPort()) {
    LogCountedPrintf("%s", GBK("ASSERT:我是外网用户").c_str());
    return;
  }
  const uint16_t port = StringToUShort(XmlGetValue(m.cnt, "Port"));
  // A relayed request has no source: the connection goes back to the address the heartbeat
  // server gave for the sender.
  uint32_t ip = m.source.HostIp();
  if (m.Relayed()) {
    PeerRecordPtr record = directory_.FindPeerSlot(m.sender);
    // Without a record the IP stays 0. The field is read under the record's lock, as the server's
    // lists may change it meanwhile.
    ip = record ? record->Locked([](const PeerState& peer) { return peer.ip; }) : 0;
  }
  if (port == 0 || !directory_.IsKnownPeerAt(m.sender, ip)) {
    LogCountedPrintf("refused PassiveConn from %u", m.sender);
    return;
  }
  links_.transfers.ConnectBack(ip, port);
}

// Turns the request into a listing job and hands it on. A refused request is submitted as well,
// marked as such, so that it goes the same way as the others with its bracketed texts emptied.
void PeerHandlers::OnReqDir(const PeerMessage& m) {
  DirRequest job;
  job.requester = m.sender;
  job.sid = XmlGetValue(m.cnt, "SID");
  job.localPath = XmlGetValue(m.cnt, "LocalPath");
  job.path = XmlGetValue(m.cnt, "Path");
  job.recursive = StringToUInt(XmlGetValue(m.cnt, "Recursive")) != 0;
  // For a relayed request the job keeps its default address and version, as there is no source to
  // answer directly.
  if (m.source.HostPort() != 0) {
    job.address = m.source;
    job.version = m.version;
  }
  // Every echoed text is looked at (no short cut), so each bracketed one goes back empty.
  const int bracketed = Blank(job.sid) + Blank(job.localPath) + Blank(job.path);
  if (bracketed != 0) {
    LogCountedPrintf("refused ReqDir from %u", m.sender);
    job.refused = true;
  }
  SubmitListing(job);
}

void PeerHandlers::OnReqFriend(const PeerMessage& m) { ReplyToSource(m, MakeFriendAnswer(), "AckFriend"); }

// Either takes the sender out of the upload queue, when the message holds an Exit element, or
// passes the request on with its level. Level is not used for an exit.
void PeerHandlers::OnReqQueue(const PeerMessage& m) {
  const int32_t level = StringToInt(XmlGetValue(m.cnt, "Lev"));
  if (XmlFindElement(m.cnt, "Exit")) {
    links_.uploads.RemoveUser(m.sender);
  } else {
    // A source without a port is handed on as an all-zero address, so the receiver need only test
    // for that.
    links_.transfers.OnReqQueue(m.sender, m.source.HostPort() != 0 ? m.source : NetAddress{}, level);
  }
}

// Works as OnReqDir does, for a digest of one path: bracketed texts are emptied, and the job is
// submitted even when refused.
void PeerHandlers::OnReqFileMd5(const PeerMessage& m) {
  Md5Request job;
  job.requester = m.sender;
  job.sid = XmlGetValue(m.cnt, "SID");
  job.path = XmlGetValue(m.cnt, "Path");
  if (m.source.HostPort() != 0) {
    job.address = m.source;
    job.version = m.version;
  }
  const int bracketed = Blank(job.sid) + Blank(job.path);
  if (bracketed != 0) {
    LogCountedPrintf("refused ReqFileMd5 from %u", m.sender);
    job.refused = true;
  }
  SubmitDigest(job);
}

// Stores the sender's NAT description, then connects back to the public address it names. The
// description is stored even if the connection is refused or no public IP is given.
void PeerHandlers::OnReqTraversal(const PeerMessage& m) {
  StoreNat(m.sender, m.cnt, false);
  const uint32_t publicIp = static_cast<uint32_t>(StringToUInt(XmlGetValue(m.cnt, "PublicIP")));
  if (publicIp == 0) return;
  // The IP here comes from the message text, so it must match what the node knows of the sender
  // before a connection is made. The record is looked up only to log both addresses.
  if (!directory_.IsKnownPeerAt(m.sender, publicIp)) {
    PeerRecordPtr record = directory_.FindPeerSlot(m.sender);
    const uint32_t known = record ? record->Locked([](const PeerState& peer) { return peer.ip; }) : 0;
    LogCountedPrintf("refused ReqTraversal from %u: it names %s, the table holds %s", m.sender,
                     platform::Ipv4ToText(publicIp).c_str(), platform::Ipv4ToText(known).c_str());
    return;
  }
  const uint16_t publicPort = StringToUShort(XmlGetValue(m.cnt, "PublicPort"));
  // In this request UPnP holds a port number, not the 0 or 1 that OnReqNatInfo writes. When it is
  // not 0 it goes before Reuse: with UPnP 5000, Reuse 1 and PublicPort 6000 the target port is
  // 5000.
  const uint16_t upnpPort = static_cast<uint16_t>(StringToUInt(XmlGetValue(m.cnt, "UPnP")));
  if (upnpPort != 0) {
    links_.transfers.ConnectBackFrom(NetAddress::SetHostOrder(publicIp, upnpPort), 0);
  } else if (StringToUInt(XmlGetValue(m.cnt, "Reuse")) != 0) {
    // Only this case passes the configured VornPort as the second argument; the other two pass 0.
    links_.transfers.ConnectBackFrom(NetAddress::SetHostOrder(publicIp, publicPort),
                                     static_cast<uint16_t>(links_.config.GetInt("VornPort")));
  } else {
    links_.transfers.ConnectBackFrom(NetAddress::SetHostOrder(publicIp, publicPort), 0);
  }
}

void PeerHandlers::OnReqNatInfo(const PeerMessage& m) {
  // The card's public address goes into the record first, so the answer carries it even before
  // the detection or the server has told the checker one.
  links_.nat.SetPublicAddress(identity_.GetCard().Ip(), links_.nat.LocalNatInfo().publicPort);
  // Read again after the update; a description taken before it could still lack the card's IP.
  const NatInfo nat = links_.nat.LocalNatInfo();
  const std::string content =
      XmlMakeElement("GateIP", UIntToString(nat.gateIp)) + XmlMakeElement("PublicIP", UIntToString(nat.publicIp)) +
      XmlMakeElement("PublicPort", UShortToString(nat.publicPort)) +
      XmlMakeElement("PrivateIP", UIntToString(nat.privateIp)) +
      XmlMakeElement("PrivatePort", UShortToString(nat.privatePort)) +
      XmlMakeElement("Filter", UIntToString(nat.filter)) + XmlMakeElement("PortMap", UIntToString(nat.portMap)) +
      XmlMakeElement("UPnP", nat.upnp ? "1" : "0");
  ReplyToSource(m, content, "AckNatInfo");
}

// Walks the stored friends on two levels, groups and the users in them, and joins one element per
// user, tagged with the user id, into a flat list. The groups themselves do not appear in it.
std::string PeerHandlers::MakeFriendAnswer() {
  const std::string groups = links_.config.ReadFriends();
  std::string answer;
  std::string groupTag;
  std::string groupValue;
  size_t groupPos = 0;
  // An empty group tag ends the walk, even if more groups follow.
  while (XmlSplitChildren(groups, groupTag, groupValue, groupPos) && !groupTag.empty()) {
    std::string tag;
    std::string name;
    size_t pos = 0;
    while (XmlSplitChildren(groupValue, tag, name, pos)) {
      const uint32_t uid = static_cast<uint32_t>(StringToUInt(tag));
      // Tags that give no user id in the table's range are skipped, and the rest of the group is
      // still read.
      if (uid == 0 || uid > PeerTable::kMaxIndexedUid) continue;
      std::string description = links_.shares.ReadUserDescription(uid);
      std::string wrapped = XmlMakeElement(tag, description);
      XmlRemoveElement(wrapped, "Group");
      if (XmlFindElement(wrapped, "Name")) {
        // The name from the friends list replaces the one in the description, so the answer shows
        // the name stored there.
        XmlSetValue(wrapped, "Name", name);
      } else {
        // Group was removed from the wrapped copy only, so it has to be removed from the
        // description too before the element is built anew. A description without a name thus gets
        // the listed one appended.
        XmlRemoveElement(description, "Group");
        wrapped = XmlMakeElement(tag, description + XmlMakeElement("Name", name));
      }
      answer += wrapped;
    }
  }
  return answer;
}

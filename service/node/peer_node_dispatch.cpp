// What the node does with one peer message: a request from another peer ("MsgTp" "ToSvr", the
// kind in "Fun"), an answer to one of its own requests, a notice the heartbeat server pushed
// (Punish, UnPunish, Pushdown), or a chat or friend message for the user.
//
// Requests that make the node send or connect to an address a peer names (Passive, PassiveConn,
// ReqTraversal) are acted on only for a peer the node knows at that address, and never towards
// the any, loopback (unless the heartbeat server is there) or multicast addresses. Server notices
// count only when the heartbeat server relayed them.

#include <cstdio>
#include <fstream>
#include <vector>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/node/peer_node.h"

using namespace svcxml;

namespace {

// A single bracket of either kind is enough for true; an empty text gives false, so a missing
// field is not refused by this test.
bool HasAngleBracket(const std::string& text) { return text.find_first_of("<>") != std::string::npos; }

}  // namespace

// A dispatch link, when set, takes the message instead of this node's own handler, not in addition
// to it.
void PeerNode::Dispatch(uint32_t sender, const std::string& message, uint8_t version, const NetAddress& source) {
  if (links_.dispatch != nullptr) {
    links_.dispatch->DispatchPeerMessage(sender, message, version, source);
  } else {
    DispatchPeerMessage(sender, message, version, source);
  }
}

// Splits the traffic by "MsgTp": "ToSvr" is a request and goes to DispatchRequest, everything else
// counts as an answer or notice and goes to DispatchAnswer.
void PeerNode::DispatchPeerMessage(uint32_t sender, const std::string& message, uint8_t version,
                                   const NetAddress& source) {
  const std::string type = XmlGetValue(message, "MsgTp");
  LogLine("recv....:" + message);
  std::string kind = XmlGetValue(message, "Fun");
  // The kind serves the debug line alone; the branch below goes by type.
  if (kind.empty()) kind = type;
  LogDebug("peer message %s from %u \r\n", kind.c_str(), sender);
  if (type == "ToSvr") {
    // A node that is not serving drops requests without a reply, while answers and notices are
    // still handled below.
    if (!IsServing()) return;
    DispatchRequest(sender, message, version, source);
  } else {
    DispatchAnswer(sender, message, source);
  }
}

// The peer's message travels whole inside the "MSG" element, its own "MsgTp" included, so the user
// interface can tell the kinds apart itself.
void PeerNode::NotifyUI(uint32_t sender, const std::string& message) {
  links_.ui->SendToUI(XmlMakeElement("Cmd", "MSG") + XmlMakeElement("UID", UIntToString(sender)) +
                      XmlMakeElement("MSG", message));
}

// Answers straight to the address the request came from, with the relay off. ReqDescribe tests for
// a source first and builds a relayed message itself when there is none.
void PeerNode::ReplyToSource(uint32_t sender, const std::string& content, const std::string& type,
                             const NetAddress& source) {
  OutgoingMessage reply;
  reply.toUid = sender;
  reply.content = content;
  reply.msgType = type;
  reply.address = source;
  reply.relay = false;
  SendToUser(reply);
}

// The gate before the node sends or connects to an address on a peer's word: the address must be
// an allowed one and equal the one in the peer's record. Ports are not compared, because the
// callers take the port from the request and it may differ from the recorded one. An unknown user
// gives false.
bool PeerNode::IsKnownPeerAt(uint32_t uid, uint32_t hostIp) {
  if (!IsAllowedPeerAddress(hostIp)) return false;
  PeerRecordPtr record = FindPeerSlot(uid);
  if (!record) return false;
  // The lock covers the comparison alone, so the result is a snapshot: the record may change as
  // soon as this returns.
  CriticalSectionGuard guard(record->lock);
  return record->ip == hostIp;
}

// The arguments and the kind ("Fun") are read from inside "Cnt". Short answers are sent from here;
// directory listings and file digests are handed to SubmitAnswer as jobs. An unknown kind is
// logged and gets no reply.
void PeerNode::DispatchRequest(uint32_t sender, const std::string& message, uint8_t version,
                               const NetAddress& source) {
  const std::string cnt = XmlGetValue(message, "Cnt");
  const std::string fun = XmlGetValue(cnt, "Fun");
  // A source port of 0 means the message came without a sender address, as a relayed one does.
  const bool sourceKnown = source.HostPort() != 0;
  if (fun == "ReqDescribe") {
    // The "Describe" setting is joined in without an element around it, so it has to be tagged
    // text already. The requester's SID goes back unchanged.
    const std::string content = XmlMakeElement("SID", XmlGetValue(cnt, "SID")) + links_.config->GetString("Describe") +
                                XmlMakeElement("Name", GetCard().Nickname());
    if (sourceKnown) {
      ReplyToSource(sender, content, "AckDescribe", source);
    } else {
      // With no address to answer to, the reply names the user by uid and asks for the relay.
      OutgoingMessage reply;
      reply.toUid = sender;
      reply.content = content;
      reply.msgType = "AckDescribe";
      reply.relay = true;
      SendToUser(reply);
    }
  } else if (fun == "WhoAreYou") {
    ReplyToSource(sender,
                  XmlMakeElement("UID", UIntToString(GetMyUid())) + XmlMakeElement("SID", XmlGetValue(cnt, "SID")),
                  "AckWhoAreYou", source);
  } else if (fun == "Passive") {
    OnPassive(sender, cnt, version);
  } else if (fun == "PassiveConn") {
    if (!HasNoPublicPort()) {
      LogPrintf("%s", GBK("ASSERT:我是外网用户").c_str());
      return;
    }
    // The port comes from the request but the host from the datagram's source: a known peer at its
    // recorded address that names port 5000 is connected to on 5000, whatever port it sent from.
    const uint16_t port = StringToUShort(XmlGetValue(cnt, "Port"));
    // A relayed request names no source to connect back to.
    if (port == 0 || !IsKnownPeerAt(sender, source.HostIp())) {
      LogPrintf("refused PassiveConn from %u", sender);
      return;
    }
    links_.transfers->ConnectBack(source.HostIp(), port);
  } else if (fun == "ReqDir") {
    DirRequest job;
    job.requester = sender;
    job.sid = XmlGetValue(cnt, "SID");
    job.localPath = XmlGetValue(cnt, "LocalPath");
    job.path = XmlGetValue(cnt, "Path");
    job.recursive = StringToUInt(XmlGetValue(cnt, "Recursive")) != 0;
    // For a relayed request the job's address keeps its default value.
    if (sourceKnown) job.address = source;
    // Echoed texts holding tags would change the kind the answer packs as.
    if (HasAngleBracket(job.sid) || HasAngleBracket(job.localPath) || HasAngleBracket(job.path)) {
      LogPrintf("refused ReqDir from %u", sender);
      return;
    }
    // The job is captured by value because the message and the local job may be gone when the task
    // runs. The task also holds this, so the node must outlive it.
    SubmitAnswer([this, job] { AnswerDirRequest(job); });
  } else if (fun == "ReqFriend") {
    ReplyToSource(sender, MakeFriendAnswer(), "AckFriend", source);
  } else if (fun == "ReqQueue") {
    const int32_t level = StringToInt(XmlGetValue(cnt, "Lev"));
    // "Exit" counts by its presence, whatever its value; the level is then ignored and the sender
    // leaves the upload queue.
    if (XmlFindElement(cnt, "Exit")) {
      links_.uploads->RemoveUser(sender);
    } else {
      links_.transfers->OnReqQueue(sender, sourceKnown ? source : NetAddress{}, level);
    }
  } else if (fun == "ReqFileMd5") {
    Md5Request job;
    job.requester = sender;
    job.sid = XmlGetValue(cnt, "SID");
    job.path = XmlGetValue(cnt, "Path");
    if (sourceKnown) job.address = source;
    // The same bracket rule as for ReqDir, on the two texts this job takes from the peer.
    if (HasAngleBracket(job.sid) || HasAngleBracket(job.path)) {
      LogPrintf("refused ReqFileMd5 from %u", sender);
      return;
    }
    SubmitAnswer([this, job] { AnswerMd5Request(job); });
  } else if (fun == "ReqTraversal") {
    OnReqTraversal(sender, cnt);
  } else if (fun == "ReqNatInfo") {
    const NatInfo nat = links_.nat->LocalNatInfo();
    links_.nat->SetPublicAddress(GetCard().Ip(), nat.publicPort);
    const std::string content =
        XmlMakeElement("GateIP", UIntToString(nat.gateIp)) + XmlMakeElement("PublicIP", UIntToString(nat.publicIp)) +
        XmlMakeElement("PublicPort", UShortToString(nat.publicPort)) +
        XmlMakeElement("PrivateIP", UIntToString(nat.privateIp)) +
        XmlMakeElement("PrivatePort", UShortToString(nat.privatePort)) +
        XmlMakeElement("Filter", UIntToString(nat.filter)) + XmlMakeElement("PortMap", UIntToString(nat.portMap)) +
        XmlMakeElement("UPnP", nat.upnp ? "1" : "0");
    ReplyToSource(sender, content, "AckNatInfo", source);
  } else {
    LogLine("received Error msg:" + message);
  }
}

// Sends an AckPassive datagram to the address the peer names, provided the peer is recorded at
// that address. A node that has a public port ignores the request without logging.
void PeerNode::OnPassive(uint32_t sender, const std::string& cnt, uint8_t version) {
  if (!HasNoPublicPort()) return;
  const uint32_t ip = static_cast<uint32_t>(StringToInt(XmlGetValue(cnt, "IP")));
  const uint16_t port = StringToUShort(XmlGetValue(cnt, "Port"));
  if (port == 0 || !IsKnownPeerAt(sender, ip)) {
    LogPrintf("refused Passive from %u", sender);
    return;
  }
  const std::string text = XmlMakeElement("UID", UIntToString(GetMyUid())) + XmlMakeElement("Cmd", "AckPassive") +
                           XmlMakeElement("SID", XmlGetValue(cnt, "SID"));
  // Peers below version 2 get the datagram unpacked.
  SendDatagram(NetAddress::SetHostOrder(ip, port), text, version >= 2);
}

// Overwrites the NAT values of a peer that already has a record; for an unknown peer they are
// dropped and no record is made. The two callers differ in how addresses are written: AckNatInfo
// is read as signed decimals, ReqTraversal as unsigned ones.
void PeerNode::StoreNat(uint32_t sender, const std::string& values, bool signedAddresses) {
  PeerRecordPtr record = FindPeerSlot(sender);
  if (!record) return;
  auto address = [&](const char* tag) {
    const std::string text = XmlGetValue(values, tag);
    return signedAddresses ? static_cast<uint32_t>(StringToInt(text)) : StringToUInt(text);
  };
  // Taken after the table lookup, in keeping with the lock order, and held over all the fields so
  // that a reader under the same lock sees one complete set.
  CriticalSectionGuard guard(record->lock);
  record->nat.gateIp = address("GateIP");
  record->nat.publicIp = address("PublicIP");
  record->nat.publicPort = StringToUShort(XmlGetValue(values, "PublicPort"));
  record->nat.privateIp = address("PrivateIP");
  record->nat.privatePort = StringToUShort(XmlGetValue(values, "PrivatePort"));
  // The cast keeps the low eight bits, so a sent 256 would be stored as 0.
  record->nat.filter = static_cast<uint8_t>(StringToUInt(XmlGetValue(values, "Filter")));
  record->nat.portMap = static_cast<uint8_t>(StringToUInt(XmlGetValue(values, "PortMap")));
  record->nat.upnp = StringToUInt(XmlGetValue(values, "UPnP")) != 0;
}

// Connects back to a peer in one of three ways, tried in order: its UPnP port, its public port
// from this node's "VornPort" when "Reuse" is set, or its public port with 0 as the local one.
// With UPnP 6000 and PublicPort 7000 the target is port 6000 and "Reuse" is not looked at.
void PeerNode::OnReqTraversal(uint32_t sender, const std::string& cnt) {
  // The values are stored even when the request is refused below.
  StoreNat(sender, cnt, false);
  const uint32_t publicIp = StringToUInt(XmlGetValue(cnt, "PublicIP"));
  if (publicIp == 0) return;
  // The comparison is with the record's ip, not with nat.publicIp, which StoreNat has just filled
  // from this same request; otherwise the claim would confirm itself.
  if (!IsKnownPeerAt(sender, publicIp)) {
    LogPrintf("refused ReqTraversal from %u", sender);
    return;
  }
  const uint16_t publicPort = StringToUShort(XmlGetValue(cnt, "PublicPort"));
  // Here "UPnP" holds a port number, where 0 means none; StoreNat keeps just whether it is
  // nonzero.
  const uint16_t upnpPort = static_cast<uint16_t>(StringToUInt(XmlGetValue(cnt, "UPnP")));
  if (upnpPort != 0) {
    links_.transfers->ConnectBackFrom(NetAddress::SetHostOrder(publicIp, upnpPort), 0);
  } else if (StringToUInt(XmlGetValue(cnt, "Reuse")) != 0) {
    links_.transfers->ConnectBackFrom(NetAddress::SetHostOrder(publicIp, publicPort),
                                      static_cast<uint16_t>(links_.config->GetInt("VornPort")));
  } else {
    links_.transfers->ConnectBackFrom(NetAddress::SetHostOrder(publicIp, publicPort), 0);
  }
}

// Sorts the answers and notices: some update the peer's record, the transfers or the punish state,
// and many are passed on to the user interface. Kinds not named here are shown too.
void PeerNode::DispatchAnswer(uint32_t sender, const std::string& message, const NetAddress& source) {
  const std::string type = XmlGetValue(message, "MsgTp");
  // A wholly zero source marks a relayed message; Punish, UnPunish and Pushdown are dropped
  // without it.
  const bool relayed = source.HostIp() == 0 && source.HostPort() == 0;
  if (type == "AckWhoAreYou") return;
  if (type == "AckDescribe") {
    const std::string cnt = XmlGetValue(message, "Cnt");
    links_.shares->StoreDescription(sender, cnt);
    if (PeerRecordPtr record = FindPeerSlot(sender)) {
      // The guard ends with this block, so the record's lock is not held while the user interface
      // is notified.
      CriticalSectionGuard guard(record->lock);
      record->SetName(XmlGetValue(cnt, "Name"));
    }
    NotifyUI(sender, message);
  } else if (type == "Punish" || type == "UnPunish") {
    // Only the heartbeat server punishes; a peer's own notice changes nothing.
    if (!relayed) return;
    OnPunish(message, type == "Punish");
    NotifyUI(sender, message);
  } else if (type == "AckDir") {
    LogLine("AckDir msg " + message);
    std::string shown = message;
    // "BadFileNum" marks a listing that has been through FilterListing, which adds it; such a list
    // is shown as it is.
    if (!XmlFindElement(XmlGetValue(message, "DirList"), "BadFileNum")) shown = FilterListing(message);
    NotifyUI(sender, shown);
  } else if (type == "AckFileMd5" || type == "AckFriend") {
    NotifyUI(sender, message);
  } else if (type == "AckQueue") {
    if (XmlFindElement(message, "Err")) {
      // A refusal is reported as position -1, with no queue length and no code.
      links_.transfers->OnAckQueue(sender, -1, 0, 0);
    } else {
      links_.transfers->OnAckQueue(sender, StringToInt(XmlGetValue(message, "QueuePos")),
                                   StringToInt(XmlGetValue(message, "QueueLen")),
                                   StringToUInt(XmlGetValue(message, "ValidCode")));
    }
  } else if (type == "AckNatInfo") {
    StoreNat(sender, message, true);
  } else if (type == "Pushdown") {
    if (!relayed) return;
    std::vector<uint32_t> uids;
    // The URLs are taken out of a copy, because OnPushdown needs the message whole.
    std::string rest = message;
    for (std::string url = XmlTakeValue(rest, "URL"); !url.empty(); url = XmlTakeValue(rest, "URL")) {
      const std::vector<std::string> pieces = SplitText(url, "/", true, "");
      // The second piece of the URL is read as the uid of the user who holds the file; a URL with
      // fewer pieces adds nobody.
      if (pieces.size() >= 2) uids.push_back(StringToUInt(pieces[1]));
    }
    // Asked with waiting on, and before the task is added, so the lookup comes ahead of the
    // download that needs these users.
    RequestUserInfo(uids, true);
    OnPushdown(message);
  } else if (type == "Chat") {
    if (links_.shares->IsForbiddenChat(XmlGetValue(message, "Cnt"))) return;
    NotifyUI(sender, message);
  } else {
    NotifyUI(sender, message);
  }
}

// Keeps the state twice: in the flag for this run and in a marker file that outlasts the process.
// The flag is set even when the file cannot be opened.
void PeerNode::OnPunish(const std::string& message, bool punish) {
  const std::string marker = links_.shares->PunishMarkerPath();
  if (punish) {
    LogPrintf("You have been punish!");
    punished_.store(true);
    std::ofstream out(marker, std::ios::binary | std::ios::trunc);
    // The terminating zero is written too: a message of 10 bytes makes a file of 11. A later
    // notice replaces the earlier one.
    if (out) out.write(message.c_str(), static_cast<std::streamsize>(message.size() + 1));
  } else {
    LogPrintf("Your punish is removed!");
    punished_.store(false);
    std::remove(marker.c_str());
  }
}

// Rebuilds "DirList" without the entries the user should not see. Of five entries, one with a
// hidden suffix and two with forbidden names, two stay and "BadFileNum" is 2.
std::string PeerNode::FilterListing(const std::string& message) {
  const std::string list = XmlGetValue(message, "DirList");
  std::string kept;
  uint32_t forbidden = 0;
  std::string tag;
  std::string value;
  size_t pos = 0;
  while (XmlSplitChildren(list, tag, value, pos)) {
    const std::string name = XmlGetValue(value, "RN");
    // Tested first, so an entry that is both hidden and forbidden is left out without being
    // counted.
    if (links_.shares->HasHiddenSuffix(name)) continue;
    if (links_.shares->IsForbiddenFileName(name)) {
      ++forbidden;
      continue;
    }
    kept += XmlMakeElement(tag, value);
  }
  std::string result = message;
  // The count is added even when it is 0, which also marks the list as filtered.
  XmlSetValue(result, "DirList", kept + XmlMakeElement("BadFileNum", UIntToString(forbidden)));
  return result;
}

// Turns the friend groups into one flat list of elements, where the tag is the friend's uid and
// the content the stored description. Group names are not sent.
std::string PeerNode::MakeFriendAnswer() {
  const std::string groups = links_.config->ReadFriends();
  std::string answer;
  std::string groupTag;
  std::string groupValue;
  size_t groupPos = 0;
  while (XmlSplitChildren(groups, groupTag, groupValue, groupPos) && !groupTag.empty()) {
    std::string tag;
    std::string name;
    size_t pos = 0;
    while (XmlSplitChildren(groupValue, tag, name, pos)) {
      const uint32_t uid = StringToUInt(tag);
      // Tags that give no usable uid, or one beyond what the peer table indexes, are skipped.
      if (uid == 0 || uid > PeerTable::kMaxIndexedUid) continue;
      std::string description = links_.shares->ReadUserDescription(uid);
      std::string wrapped = XmlMakeElement(tag, description);
      XmlRemoveElement(wrapped, "Group");
      // The name from the friend list wins over one in the description, and is added where the
      // description has none.
      if (XmlFindElement(wrapped, "Name")) {
        XmlSetValue(wrapped, "Name", name);
      } else {
        // The removal above changed the wrapped copy alone; the description still has its "Group"
        // and is wrapped anew here.
        XmlRemoveElement(description, "Group");
        wrapped = XmlMakeElement(tag, description + XmlMakeElement("Name", name));
      }
      answer += wrapped;
    }
  }
  return answer;
}

// Makes one transfer task of a pushed notice. Without URLs it ends quietly; a file name that
// yields no cache path is logged and dropped.
void PeerNode::OnPushdown(const std::string& message) {
  const std::string fileName = XmlGetValue(message, "FILENAME");
  links_.jobs->PrepareCacheFolder(false);
  PushedDownload download;
  download.localPath = links_.jobs->CacheFolderPath(fileName);
  const std::string urlList = XmlGetValue(message, "URLS");
  std::string tag;
  std::string url;
  size_t pos = 0;
  while (XmlSplitChildren(urlList, tag, url, pos)) download.urls.push_back(url);
  if (download.urls.empty()) return;
  if (download.localPath.empty()) {
    LogPrintf("pushed download of an unusable name dropped");
    return;
  }
  download.seedName = XmlGetValue(message, "SEEDNAME");
  download.md5 = XmlGetValue(message, "MD5");
  // Set by the element's presence; its value is not read.
  download.preview = XmlFindElement(message, "PREVIEW");
  links_.transfers->AddTask(download);
}

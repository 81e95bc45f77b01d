// Answers to the node's own requests and the notices the heartbeat server pushes, one handler per
// "MsgTp"; kinds without a handler go to the user interface as they are.

#include <cstdio>
#include <string_view>
#include <vector>

#include "common/log.h"
#include "common/log_quote.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "service/node/peer_handlers.h"

using namespace svcxml;

// Sorts incoming answers and notices by kind, updates shares, peer records or downloads from them,
// and passes most texts on to the user interface. Checks come before effects: listings, and
// digests no download claims, must pass AdmitAnswer, chat and friend answers go through
// fromPeers_, and punish and pushdown notices count only when relayed. Handlers that both change
// state and notify the interface change the state first. FilterListing, OnPunish and OnPushdown do
// the longer work once a handler has let a message through.
const PeerHandlers::Table& PeerHandlers::AnswerTable() {
  static const Table table = {
      {"AckWhoAreYou", &PeerHandlers::OnIgnored},
      {"AckDescribe", &PeerHandlers::OnAckDescribe},
      {"Punish", &PeerHandlers::OnPunishNotice},
      {"UnPunish", &PeerHandlers::OnPunishNotice},
      {"AckDir", &PeerHandlers::OnAckDir},
      {"AckFileMd5", &PeerHandlers::OnAckFileMd5},
      {"AckFriend", &PeerHandlers::OnForUser},
      {"AckQueue", &PeerHandlers::OnAckQueue},
      {"AckNatInfo", &PeerHandlers::OnAckNatInfo},
      {"Pushdown", &PeerHandlers::OnPushdownNotice},
      {"Chat", &PeerHandlers::OnChat},
  };
  return table;
}

void PeerHandlers::OnIgnored(const PeerMessage&) {}

void PeerHandlers::OnForUser(const PeerMessage& m) {
  if (fromPeers_.Admit(m.sender)) NotifyUI(m.sender, m.message);
}

void PeerHandlers::OnAckFileMd5(const PeerMessage& m) {
  // A digest a download asked for stays with the downloads; the others are the desktop program's.
  if (links_.downloads.OnFileDigest(m.sender, XmlGetValue(m.cnt, "SID"), XmlGetValue(m.cnt, "Path"),
                                    XmlGetValue(m.cnt, "FileMd5"))) {
    return;
  }
  if (AdmitAnswer(m, ExpectedAnswers::Kind::Digest)) NotifyUI(m.sender, m.message);
}

void PeerHandlers::OnAckDescribe(const PeerMessage& m) {
  links_.shares.StoreDescription(m.sender, m.cnt);
  // The look-up adds no record: for an unknown sender the name is dropped, while the description
  // is still stored and the interface still told.
  if (PeerRecordPtr record = directory_.FindPeerSlot(m.sender)) {
    record->Locked([&](PeerState& peer) { peer.SetName(XmlGetValue(m.cnt, "Name")); });
  }
  NotifyUI(m.sender, m.message);
}

void PeerHandlers::OnPunishNotice(const PeerMessage& m) {
  // Only the heartbeat server punishes; a peer's own notice changes nothing.
  if (!m.Relayed()) return;
  // Both kinds share this handler, so the kind is read again here: "Punish" sets the punishment
  // and the other lifts it.
  OnPunish(m.message, XmlGetValue(m.message, "MsgTp") == "Punish");
  NotifyUI(m.sender, m.message);
}

void PeerHandlers::OnAckDir(const PeerMessage& m) {
  if (!AdmitAnswer(m, ExpectedAnswers::Kind::Listing)) return;
  LogCountedLine("AckDir msg " + QuoteCutForLog(m.message));
  std::string shown = m.message;
  // The single part for a missing folder already carries a BadFileNum, so it passes unchanged;
  // FilterListing would append a second one.
  if (!XmlFindElement(XmlGetValue(m.message, "DirList"), "BadFileNum")) shown = FilterListing(m.message);
  NotifyUI(m.sender, shown);
}

void PeerHandlers::OnAckQueue(const PeerMessage& m) {
  // An Err element, whatever its text, is reported to the downloads as position -1 with length and
  // code 0.
  if (XmlFindElement(m.message, "Err")) {
    links_.downloads.OnAckQueue(m.sender, -1, 0, 0);
  } else {
    links_.downloads.OnAckQueue(m.sender, StringToInt(XmlGetValue(m.message, "QueuePos")),
                                StringToInt(XmlGetValue(m.message, "QueueLen")),
                                StringToUInt(XmlGetValue(m.message, "ValidCode")));
  }
}

void PeerHandlers::OnAckNatInfo(const PeerMessage& m) { StoreNat(m.sender, m.message, true); }

void PeerHandlers::OnPushdownNotice(const PeerMessage& m) {
  if (!m.Relayed()) return;
  std::vector<uint32_t> uids;
  // The values are taken out of a copy, which lets the loop advance to its end and leaves
  // m.message whole for OnPushdown.
  std::string rest = m.message;
  for (std::string url = XmlTakeValue(rest, "URL"); !url.empty(); url = XmlTakeValue(rest, "URL")) {
    const std::vector<std::string> pieces = SplitText(url, "/", true, "");
    // The second piece is read as the user id; a URL with fewer pieces adds no user to the
    // look-up.
    if (pieces.size() >= 2) uids.push_back(static_cast<uint32_t>(StringToUInt(pieces[1])));
  }
  queries_.RequestUserInfo(uids, true);
  OnPushdown(m.message);
}

void PeerHandlers::OnChat(const PeerMessage& m) {
  // The text is checked first, so a forbidden chat never reaches fromPeers_.
  if (links_.shares.IsForbiddenChat(m.cnt) || !fromPeers_.Admit(m.sender)) return;
  NotifyUI(m.sender, m.message);
}

void PeerHandlers::OnPunish(const std::string& message, bool punish) {
  const std::string marker = links_.shares.PunishMarkerPath();
  if (punish) {
    LogPrintf("You have been punish!");
    // Set before the marker is written, so the punishment holds in memory even if the write fails.
    identity_.SetPunished(true);
    // Replaced whole: whoever sees the marker reads all of it.
    if (!platform::WriteFileAtomic(marker, std::string_view(message.c_str(), message.size() + 1))) {
      LogPrintf("Could not write %s", marker.c_str());
    }
  } else {
    LogPrintf("Your punish is removed!");
    identity_.SetPunished(false);
    std::remove(marker.c_str());
  }
}

// Rebuilds DirList without hidden and forbidden entries, counting only the forbidden ones. Of five
// entries with one hidden and two forbidden, two stay and BadFileNum is 2.
std::string PeerHandlers::FilterListing(const std::string& message) {
  const std::string list = XmlGetValue(message, "DirList");
  std::string kept;
  uint32_t forbidden = 0;
  std::string tag;
  std::string value;
  size_t pos = 0;
  while (XmlSplitChildren(list, tag, value, pos)) {
    const std::string name = XmlGetValue(value, "RN");
    // Tested first, so an entry both hidden and forbidden vanishes without being counted.
    if (links_.shares.HasHiddenSuffix(name)) continue;
    if (links_.shares.IsForbiddenFileName(name)) {
      ++forbidden;
      continue;
    }
    kept += XmlMakeElement(tag, value);
  }
  std::string result = message;
  // Only DirList is replaced; SID, Path and the rest of the head stay. The count goes last and is
  // written even when it is 0.
  XmlSetValue(result, "DirList", kept + XmlMakeElement("BadFileNum", UIntToString(forbidden)));
  return result;
}

void PeerHandlers::OnPushdown(const std::string& message) {
  const std::string fileName = XmlGetValue(message, "FILENAME");
  links_.jobs.PrepareCacheFolder(false);
  PushedDownload download;
  download.localPath = links_.jobs.CacheFolderPath(fileName);
  const std::string urlList = XmlGetValue(message, "URLS");
  std::string tag;
  std::string url;
  size_t pos = 0;
  while (XmlSplitChildren(urlList, tag, url, pos)) download.urls.push_back(url);
  if (download.urls.empty()) return;
  // An empty path means the cache folder gave no place for this file name, so no task is added.
  if (download.localPath.empty()) {
    LogPrintf("pushed download of an unusable name dropped");
    return;
  }
  download.seedName = XmlGetValue(message, "SEEDNAME");
  download.md5 = XmlGetValue(message, "MD5");
  // The element's presence decides, not its value.
  download.preview = XmlFindElement(message, "PREVIEW");
  links_.downloads.AddTask(download);
}

/*
 * Reads tagged text into plain records. A parser either fetches fields by name through the small
 * helpers at the top, or walks the children of a list element with ForEachChild and appends a
 * record for each child it accepts. The visitor's return value steers the walk: false ends it,
 * true goes on to the next child. The parsers keep no state between calls, so a result depends on
 * the given text alone.
 */
#include "ui/core/reply_parsers.h"

#include <cstdio>

#include "common/answer_words.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "ui/core/number_text.h"
#include "ui/core/size_time_text.h"

using namespace uixml;

namespace {

std::string Text(const std::string& doc, const char* tag) { return XmlGetValue(doc, tag); }
int32_t Int(const std::string& doc, const char* tag) { return StringToInt(XmlGetValue(doc, tag)); }
uint32_t UInt(const std::string& doc, const char* tag) { return StringToULong(XmlGetValue(doc, tag)); }
uint16_t UShort(const std::string& doc, const char* tag) { return StringToUShort(XmlGetValue(doc, tag)); }
// A missing tag gives four zeros in dotted form, not an empty text, because an unreadable number
// counts as 0. Callers that want another default must test the raw text first, as
// ParseUserInfoList does.
std::string Address(const std::string& doc, const char* tag) { return AddressNumberText(XmlGetValue(doc, tag)); }

// Walks the children of list in element order until visit returns false.
template <class Visit>
void ForEachChild(const std::string& list, Visit visit) {
  // Both strings are reused for each child, so a visitor that wants to keep one has to copy it.
  std::string tag, value;
  // pos carries the place in the list from one XmlSplitChildren call to the next, which is why it
  // lives outside the call and has no step in the loop header.
  for (size_t pos = 0; XmlSplitChildren(list, tag, value, pos);) {
    if (!visit(tag, value)) return;
  }
}

// One field of a task's state; a tag it does not know is passed over.
void ReadDownloadStateField(DownloadStateItem& item, const std::string& tag, const std::string& value) {
  // A tag that occurs twice in one task overwrites the earlier value; only the ids of HOSTUIDLIST
  // are appended.
  if (tag == "STATE") {
    item.state = StringToInt(value);
  } else if (tag == "QUEUENUM") {
    item.queueNum = StringToInt(value);
  } else if (tag == "QUEUELEN") {
    item.queueLen = StringToInt(value);
  } else if (tag == "QUEUEREMAINTIME") {
    item.queueRemainTime = StringToULong(value);
  } else if (tag == "DOWNLOADLEFTTIME") {
    item.downloadLeftTime = StringToULong(value);
  } else if (tag == "DOWNLOADELAPSEDTIME") {
    item.downloadElapsedTime = StringToULong(value);
  } else if (tag == "DOWNLOADEDSIZE") {
    item.downloadedSize = StringToULong(value);
  } else if (tag == "TOTALSIZE") {
    item.totalSize = StringToULong(value);
  } else if (tag == "DOWNLOADSPEED") {
    item.downloadSpeed = StringToULong(value);
  } else if (tag == "LOCALPATH") {
    item.localPath = value;
  } else if (tag == "MD5") {
    item.md5 = value;
  } else if (tag == "SEEDNAME") {
    item.seedName = value;
  } else if (tag == "HOSTUIDLIST") {
    ForEachChild(value, [&item](const std::string& host, const std::string& id) {
      // This ends the inner walk over the hosts only. The ids gathered so far stay, and the
      // caller's walk goes on with the task's next field.
      if (host != "HOSTUID") return false;
      item.hostUids.push_back(UserId{StringToULong(id)});
      return true;
    });
  } else if (tag == "NUMOFHOSTDOWNLOADING") {
    item.hostsDownloading = StringToULong(value);
  } else if (tag == "NUMOFHOSTQUEUEING") {
    item.hostsQueueing = StringToULong(value);
  } else if (tag == "NUMOFHOSTERROR") {
    item.hostsInError = StringToULong(value);
  } else if (tag == "NUMOFNOTVORNSITE") {
    item.notVornSites = StringToInt(value);
  }
}

}  // namespace

std::string AddressNumberText(const std::string& number) {
  const uint32_t value = StringToULong(number);
  // The longest result has four parts of three digits and three dots, 15 characters, which with
  // the closing zero fills the buffer exactly.
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", value >> 24, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
  return text;
}

// ParseUserInfoList leaves this text in place when a user has no IP; ParseUserList always
// overwrites it.
UserInfoItem::UserInfoItem() : ip(GBK("未知")) {}

SelfStatusInfo ParseSelfStatus(const std::string& text) {
  SelfStatusInfo info;
  info.onlineState = Int(text, "ONLINESTATE");
  info.nickname = Text(text, "NICKNAME");
  info.uid = UserId{UInt(text, answerfield::kUid)};
  info.ip = Address(text, "IP");
  info.serverPort = UInt(text, "SERVERPORT");
  info.level = Int(text, "LEVEL");
  info.account = UInt(text, "ACCOUNT");
  info.loginWay = Text(text, "LOGINWAY");
  info.searchCgi = Text(text, "SearchCGI");
  info.md5SearchCgi = Text(text, "Md5SearchCGI");
  // Only the number 1 sets the flag; a missing element reads as 0 and any other number also gives
  // false.
  info.administrator = Int(text, "ADMIN") == 1;
  return info;
}

std::vector<DirListItem> ParseDirList(const std::string& text) {
  std::vector<DirListItem> items;
  ForEachChild(XmlGetValue(text, "DirList"), [&](const std::string& tag, const std::string& child) {
    // Stops instead of skipping: of the children RI, RI, X, RI only the first two become items.
    if (tag != "RI") return false;
    DirListItem item;
    item.ownerUid = UserId{UInt(child, "RU")};
    item.fileName = Text(child, "RN");
    item.path = Text(child, "RP");
    item.extension = Text(child, "RE");
    item.typeCode = Int(child, "RT");
    item.size = UInt(child, "SL");
    item.md5 = Text(child, "M");
    item.time = Text(child, "T");
    items.push_back(std::move(item));
    return true;
  });
  return items;
}

std::vector<DownloadStateItem> ParseDownloadStates(const std::string& text) {
  // The answer holds a state for every task (tens of thousands in a big folder download) and comes
  // every second: each task's fields are read in one walk through its children, where looking each
  // field up by name read the task's text once a field.
  std::vector<DownloadStateItem> items;
  ForEachChild(XmlGetValue(text, "DSTATES"), [&](const std::string&, const std::string& task) {
    // The record is added first and filled in place. The reference stays valid because nothing
    // else is appended to items until this task's walk is over. A task without known fields still
    // yields a record.
    DownloadStateItem& item = items.emplace_back();
    ForEachChild(task, [&item](const std::string& tag, const std::string& value) {
      ReadDownloadStateField(item, tag, value);
      return true;
    });
    return true;
  });
  return items;
}

// Children are accepted whatever their tag. An UPSIZE of 4194304 becomes 4294967296 bytes; without
// widening the factor first, the 32-bit product would wrap to 0.
std::vector<UploadItem> ParseUploadItems(const std::string& text) {
  std::vector<UploadItem> items;
  ForEachChild(XmlGetValue(text, "ITEMS"), [&](const std::string&, const std::string& child) {
    UploadItem item;
    item.uid = UserId{UInt(child, answerfield::kUid)};
    // Taken over as it is written, whereas the user, friend and own-status parsers turn a decimal
    // number into dotted text.
    item.ip = Text(child, "IP");
    item.fileName = Text(child, "FILENAME");
    item.beginTime = Text(child, "BEGINTIME");
    item.connectTime = Text(child, "CONNECTTIME");
    item.speed = Text(child, "SPEED");
    // KiB counted in 64 bits: a peer that took 4 GiB or more is not shown wrapped around.
    item.uploaded = FormatLargeFileSize(uint64_t{UInt(child, "UPSIZE")} * 1024);
    items.push_back(std::move(item));
    return true;
  });
  return items;
}

std::vector<UserInfoItem> ParseUserInfoList(const std::string& text) {
  std::vector<UserInfoItem> items;
  ForEachChild(XmlGetValue(text, "InfoList"), [&](const std::string& tag, const std::string& child) {
    UserInfoItem item;
    // The id is the tag itself, so a child whose tag is no number is kept with id 0.
    item.uid = UserId{StringToULong(tag)};
    item.name = Text(child, "Name");
    // Each field below is tested for emptiness before it is converted, since converting an empty
    // text would replace the record's default with 0.
    if (!child.empty()) {
      item.inGateway = XmlFindElement(child, "inGateway");
      if (const std::string ip = Text(child, "IP"); !ip.empty()) item.ip = AddressNumberText(ip);
      if (const std::string port = Text(child, "Port"); !port.empty()) item.port = StringToUShort(port);
      if (const std::string level = Text(child, "Level"); !level.empty()) item.level = StringToUShort(level);
      if (const std::string state = Text(child, "State"); !state.empty()) item.state = StringToULong(state);
    }
    items.push_back(std::move(item));
    return true;
  });
  return items;
}

std::vector<UserInfoItem> ParseUserList(const std::string& text) {
  std::vector<UserInfoItem> items;
  ForEachChild(XmlGetValue(text, "USERS"), [&](const std::string& tag, const std::string& child) {
    // Returning true passes over the stranger and carries on, unlike ParseDirList, so an Item
    // after it is still read.
    if (tag != "Item") return true;
    UserInfoItem item;
    item.uid = UserId{UInt(child, answerfield::kUid)};
    item.name = Text(child, "Name");
    item.ip = Address(child, "IP");
    item.port = UShort(child, "Port");
    item.inGateway = XmlFindElement(child, "inGateway");
    item.level = UShort(child, "Level");
    item.state = UInt(child, "State");
    items.push_back(std::move(item));
    return true;
  });
  return items;
}

TaskOverInfo ParseTaskOver(const std::string& text) {
  TaskOverInfo info;
  info.localPath = Text(text, "LOCALPATH");
  info.state = Int(text, "STATE");
  info.reason = Text(text, "REASON");
  return info;
}

DescribeInfo ParseDescribe(const std::string& text) {
  DescribeInfo info;
  // Narrowing to the content first keeps a Name or Statement elsewhere in the answer from being
  // picked up. If the message is missing, these fields end up empty or 0, while the uid, read from
  // the whole text, is still filled.
  const std::string content = XmlGetValue(XmlGetValue(text, answerfield::kMsg), answerfield::kContent);
  info.uid = UserId{UInt(text, answerfield::kUid)};
  info.statement = Text(content, "Statement");
  info.name = Text(content, "Name");
  info.faceImage = Int(content, "FaceImage");
  return info;
}

ChatMessageItem ParseChatMessage(const std::string& text) {
  ChatMessageItem item;
  item.uid = UserId{UInt(text, answerfield::kUid)};
  const std::string message = XmlGetValue(text, answerfield::kMsg);
  item.msgType = Text(message, answerfield::kMsgKind);
  item.content = Text(message, answerfield::kContent);
  item.time = Text(message, answerfield::kTime);
  return item;
}

PunishInfo ParsePunish(const std::string& text) {
  PunishInfo info;
  info.adminUid = UserId{UInt(text, "AdminUID")};
  // A missing element reads as 0, so the record cannot tell an absent number of days from a sent
  // 0.
  info.days = Int(text, "days");
  info.type = Int(text, "type");
  info.reason = Text(text, "why");
  return info;
}

std::vector<FriendInfo> ParseAckFriend(const std::string& text) {
  std::vector<FriendInfo> friends;
  const std::string content = XmlGetValue(XmlGetValue(text, answerfield::kMsg), answerfield::kContent);
  // Read once from the whole answer and stamped on each record; info.uid, by contrast, comes from
  // the child's tag.
  const UserId answering{UInt(text, answerfield::kUid)};
  ForEachChild(content, [&](const std::string& tag, const std::string& child) {
    FriendInfo info;
    info.answeringUid = answering;
    info.uid = UserId{StringToULong(tag)};
    info.ip = Address(child, "IP");
    info.level = Int(child, "Level");
    info.port = UShort(child, "Port");
    // The face keeps the record's default when none is sent, while a missing level or port becomes
    // 0.
    if (const std::string face = Text(child, "FaceImage"); !face.empty()) info.faceImage = StringToInt(face);
    info.statement = Text(child, "Statement");
    info.name = Text(child, "Name");
    friends.push_back(std::move(info));
    return true;
  });
  return friends;
}

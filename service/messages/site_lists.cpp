#include "service/messages/site_lists.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/server_kind_checks.h"

using namespace svcxml;

namespace {

// Reads the head and the (inflated) body of a list; false after a refusal.
bool UnPackListBody(const uint8_t* data, size_t length, size_t minLength, const std::string& shortLine,
                    VornMsgHead& head, std::vector<uint8_t>& body) {
  if (data == nullptr || length < minLength) {
    LogLine(shortLine);
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, head, VORN_ANY_TYPE)) return false;
  return UnPackBody(head, reader, body);
}

// Refuses a count beyond what the record holds (only counts up to 127 can be sent at all).
bool FitsCapacity(const char* kind, size_t count, size_t capacity) {
  if (count <= capacity) return true;
  LogLine(std::string(kind) + ": " + std::to_string(count) + " entries exceed the " + std::to_string(capacity) +
          " a record holds");
  return false;
}

// Reads a user list of a text: one element per user, tagged with the user id in decimal, whose
// value goes to take(uid, value). False, with a line, on a tag that is no user id, more users than
// the record holds, or a list that is not a run of elements.
template <class Take>
bool ReadUserElements(const char* kind, const std::string& list, size_t capacity, Take take) {
  std::string tag;
  std::string value;
  size_t pos = 0;
  size_t count = 0;
  while (XmlSplitChildren(list, tag, value, pos)) {
    uint32_t uid = 0;
    if (!ParseDecimal(tag, UINT32_MAX, uid)) return RefuseMessage(kind, "an entry tag is not a user id");
    if (!FitsCapacity(kind, ++count, capacity) || !take(uid, value)) return false;
  }
  if (list.find('<', pos) != std::string::npos) return RefuseMessage(kind, "the list is not a run of elements");
  return true;
}

}  // namespace

bool VornMsgAckReqSites::UnPack(const uint8_t* data, size_t length) {
  const std::string& shortLine = GBK("消息长度不够，解包成AckReqSites对象失败");
  std::vector<uint8_t> body;
  if (!UnPackListBody(data, length, 25, shortLine, m_head, body)) return false;
  ByteReader fields(body.data(), body.size());
  int8_t count = 0;
  if (!fields.ReadU32(onlineNum) || !fields.ReadU32(onlineClientNum) || !fields.ReadI8(count)) {
    LogLine(shortLine);
    return false;
  }
  if (count < 0 || fields.Remaining() != kSiteSize * static_cast<size_t>(count)) {
    LogLine(GBK("消息长度出错，解包成AckReqSites对象失败"));
    LogLine(std::to_string(kSiteSize) + "site");
    return false;
  }
  if (!FitsCapacity("AckReqSites", static_cast<size_t>(count), kCapacity)) return false;

  sites.assign(static_cast<size_t>(count), VornSiteInfo{});
  for (VornSiteInfo& site : sites) {
    fields.ReadU32(site.uid);
    fields.ReadText(VornSiteInfo::kNameSize, site.name);
    fields.ReadU32(site.ip);
    fields.ReadU16(site.port);
    fields.ReadI8(site.version);
    fields.ReadU8(site.inGateway);
    fields.ReadU16(site.level);
    fields.Skip(4);
    fields.ReadU16(site.state);
  }
  return true;
}

std::string VornMsgAckReqSites::PackXML() const {
  std::string list;
  for (const VornSiteInfo& site : sites) {
    std::string value = XmlMakeElement("Name", site.name);
    value += XmlMakeElement("IP", FormatUInt(static_cast<int32_t>(site.ip)));
    value += XmlMakeElement("Port", FormatUInt(site.port));
    value += XmlMakeElement("Version", FormatUInt(site.version));
    value += XmlMakeElement("State", FormatUInt(site.state));
    value += XmlMakeElement("Level", FormatUInt(site.level));
    if (site.inGateway != 0) value += XmlMakeElement("inGateway", "");
    list += XmlMakeElement(FormatUInt(static_cast<int32_t>(site.uid)), value);
  }
  std::string text = XmlMakeElement("Cmd", "InfoList");
  text += XmlMakeElement("OnlineNum", FormatUInt(static_cast<int32_t>(onlineNum)));
  text += XmlMakeElement("OnlineClientNum", FormatUInt(static_cast<int32_t>(onlineClientNum)));
  text += XmlMakeElement("InfoList", list);
  return text;
}

bool VornMsgAckReqSites::UnPackXML(const std::string& text) {
  if (!ReadDecimalField(text, "OnlineNum", UINT32_MAX, onlineNum) ||
      !ReadDecimalField(text, "OnlineClientNum", UINT32_MAX, onlineClientNum)) {
    return RefuseMessage("InfoList", "no OnlineNum and OnlineClientNum of 32 bits");
  }
  std::vector<VornSiteInfo> read;
  auto takeSite = [&read](uint32_t uid, const std::string& value) {
    VornSiteInfo site;
    site.uid = uid;
    site.name = XmlGetValue(value, "Name");
    if (site.name.size() > VornSiteInfo::kNameSize) {
      return RefuseMessage("InfoList", "the name of user " + UIntToString(uid) + " is longer than 28 bytes");
    }
    uint32_t port = 0;
    uint32_t state = 0;
    uint32_t level = 0;
    if (!ReadDecimalField(value, "IP", UINT32_MAX, site.ip) || !ReadDecimalField(value, "Port", UINT16_MAX, port) ||
        !ReadSignedByteField(value, "Version", site.version) ||
        !ReadDecimalField(value, "State", UINT16_MAX, state) ||
        !ReadDecimalField(value, "Level", UINT16_MAX, level)) {
      return RefuseMessage("InfoList",
                           "user " + UIntToString(uid) + " lacks a valid IP, Port, Version, State or Level");
    }
    site.port = static_cast<uint16_t>(port);
    site.state = static_cast<uint16_t>(state);
    site.level = static_cast<uint16_t>(level);
    site.inGateway = XmlFindElement(value, "inGateway") ? 1 : 0;
    read.push_back(site);
    return true;
  };
  if (!ReadUserElements("InfoList", XmlGetValue(text, "InfoList"), kCapacity, takeSite)) return false;
  sites = std::move(read);
  m_head.m_size = static_cast<uint16_t>(9 + kSiteSize * sites.size());
  return true;
}

size_t VornMsgAckReqSites::Pack(VornMsgDatagram& out) {
  out.clear();
  if (!FitsCapacity("InfoList", sites.size(), kCapacity)) return 0;
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(onlineNum);
  writer.PutU32(onlineClientNum);
  writer.PutU8(static_cast<uint8_t>(sites.size()));
  for (const VornSiteInfo& site : sites) {
    if (site.name.size() > VornSiteInfo::kNameSize) {
      RefuseMessage("InfoList", "the name of user " + UIntToString(site.uid) + " is longer than 28 bytes");
      return 0;
    }
    writer.PutU32(site.uid);
    writer.PutTextField(site.name, VornSiteInfo::kNameSize);
    writer.PutU32(site.ip);
    writer.PutU16(site.port);
    writer.PutU8(static_cast<uint8_t>(site.version));
    writer.PutU8(site.inGateway);
    writer.PutU16(site.level);
    writer.PutZeros(4);
    writer.PutU16(site.state);
  }
  return PackKindDatagram("InfoList", m_head, body, true, out);
}

bool VornMsgStateList::UnPack(const uint8_t* data, size_t length) {
  const std::string& shortLine = GBK("消息长度不够，解包成StateListMsg对象失败");
  std::vector<uint8_t> body;
  if (!UnPackListBody(data, length, 17, shortLine, m_head, body)) return false;
  ByteReader fields(body.data(), body.size());
  int8_t count = 0;
  if (!fields.ReadI8(count)) {
    LogLine(shortLine);
    return false;
  }
  if (count < 0 || fields.Remaining() != kEntrySize * static_cast<size_t>(count)) {
    LogLine(GBK("消息长度出错，解包成StateListMsg对象失败"));
    return false;
  }
  if (!FitsCapacity("StateList", static_cast<size_t>(count), kCapacity)) return false;

  entries.assign(static_cast<size_t>(count), VornUserState{});
  for (VornUserState& entry : entries) {
    fields.ReadU32(entry.uid);
    fields.ReadI8(entry.state);
    fields.Skip(3);
  }
  return true;
}

std::string VornMsgStateList::PackXML() const {
  std::string list;
  for (const VornUserState& entry : entries) {
    list += XmlMakeElement(FormatUInt(static_cast<int32_t>(entry.uid)),
                           XmlMakeElement("State", FormatUInt(entry.state)));
  }
  return XmlMakeElement("Cmd", "StateList") + XmlMakeElement("StateList", list);
}

bool VornMsgStateList::UnPackXML(const std::string& text) {
  std::vector<VornUserState> read;
  auto takeEntry = [&read](uint32_t uid, const std::string& value) {
    VornUserState entry;
    entry.uid = uid;
    if (!ReadSignedByteField(value, "State", entry.state)) {
      return RefuseMessage("StateList", "user " + UIntToString(uid) + " lacks a State of one signed byte");
    }
    read.push_back(entry);
    return true;
  };
  if (!ReadUserElements("StateList", XmlGetValue(text, "StateList"), kCapacity, takeEntry)) return false;
  entries = std::move(read);
  m_head.m_size = static_cast<uint16_t>(1 + kEntrySize * entries.size());
  return true;
}

size_t VornMsgStateList::Pack(VornMsgDatagram& out) {
  out.clear();
  if (!FitsCapacity("StateList", entries.size(), kCapacity)) return 0;
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU8(static_cast<uint8_t>(entries.size()));
  for (const VornUserState& entry : entries) {
    writer.PutU32(entry.uid);
    writer.PutU8(static_cast<uint8_t>(entry.state));
    writer.PutZeros(3);
  }
  return PackKindDatagram("StateList", m_head, body, true, out);
}

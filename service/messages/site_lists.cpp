#include "service/messages/site_lists.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"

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
bool FitsCapacity(const char* kind, int count, size_t capacity) {
  if (count <= static_cast<int>(capacity)) return true;
  LogLine(std::string(kind) + ": " + std::to_string(count) + " entries exceed the " + std::to_string(capacity) +
          " a record holds");
  return false;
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
  if (!FitsCapacity("AckReqSites", count, kCapacity)) return false;

  sites.assign(static_cast<size_t>(count), VornSiteInfo{});
  for (VornSiteInfo& site : sites) {
    fields.ReadU32(site.uid);
    fields.ReadText(28, site.name);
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
  if (!FitsCapacity("StateList", count, kCapacity)) return false;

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

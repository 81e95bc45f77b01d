#include "service/messages/server_requests.h"

#include <algorithm>
#include <vector>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"

using namespace svcxml;

namespace {

uint32_t ReadUInt(const std::string& text, const std::string& tag) {
  return static_cast<uint32_t>(StringToUInt(XmlGetValue(text, tag)));
}

// Reads the ids of a user list: one element per id, named "U" and its index.
template <size_t N>
void ReadIdList(const std::string& text, uint8_t count, std::array<uint32_t, N>& ids) {
  ids.fill(0);
  for (size_t i = 0; i < count; ++i) ids[i] = ReadUInt(text, "U" + std::to_string(i));
}

}  // namespace

size_t VornMsgCard::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU8(flag);
  writer.PutText(card);
  writer.PutU8(0);
  writer.PutText(zone);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgCard::UnPackXML(const std::string& text) {
  m_head.src = ReadUInt(text, "UID");
  flag = XmlFindElement(text, "Svr") ? 0 : 1;
  card = XmlGetValue(text, "Card");
  zone = XmlGetValue(text, "Zone");
  const size_t size = 2 + card.size() + zone.size();
  if (size > VORN_MAX_BODY_SIZE) {
    LogLine("VornMsgCard: a body of " + std::to_string(size) + " bytes does not fit a packed message");
    return false;
  }
  m_head.m_size = static_cast<uint16_t>(size);
  return true;
}

size_t VornMsgUserInfo::Pack(VornMsgDatagram& out) {
  if (n > kCapacity || m_head.m_size != 1 + 4 * n) return 0;
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU8(n);
  for (size_t i = 0; i < n; ++i) writer.PutU32(ids[i]);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgUserInfo::UnPackXML(const std::string& text) {
  m_head.type = VORN_MSG_USER_INFO;
  m_head.flags = 0;
  m_head.des = 0;
  m_head.src = ReadUInt(text, "UID");
  n = static_cast<uint8_t>(std::min<uint32_t>(ReadUInt(text, "Num") & 0xFF, kCapacity));
  ReadIdList(text, n, ids);
  m_head.m_size = static_cast<uint16_t>(1 + 4 * n);
  return true;
}

size_t VornMsgReqSites::Pack(VornMsgDatagram& out) {
  if (m_head.type < VORN_MSG_PUBLIC_IP_USER || m_head.type > VORN_MSG_FIND_USER) return 0;
  return PackDatagram(m_head, {}, false, out);
}

bool VornMsgReqSites::UnPackXML(const std::string& text) {
  static const struct {
    const char* cmd;
    uint8_t type;
  } kSites[] = {
      {"PublicIpUser", VORN_MSG_PUBLIC_IP_USER}, {"GoodSite", VORN_MSG_GOOD_SITE},
      {"ManagerSite", VORN_MSG_MANAGER_SITE},    {"Neighbor", VORN_MSG_NEIGHBOR},
      {"FindUser", VORN_MSG_FIND_USER},
  };
  m_head.src = ReadUInt(text, "UID");
  m_head.des = 0;
  const std::string cmd = XmlGetValue(text, "Cmd");
  for (const auto& site : kSites) {
    if (cmd == site.cmd) {
      m_head.type = site.type;
      return true;
    }
  }
  LogLine(GBK("ReqSites消息类型出错"));
  return false;
}

size_t VornMsgContactList::Pack(VornMsgDatagram& out) {
  if (n > kCapacity || m_head.m_size != 9 + 4 * n) {
    LogLine(GBK("消息对象VornMsgContactList的size设置有问题，请检查，打包失败"));
    return 0;
  }
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU8(n);
  for (size_t i = 0; i < n; ++i) writer.PutU32(ids[i]);
  return PackDatagram(m_head, body, true, out);
}

bool VornMsgContactList::UnPackXML(const std::string& text) {
  m_head.type = VORN_MSG_CONTACT_LIST;
  m_head.des = 0;
  m_head.src = ReadUInt(text, "UID");
  reqNo = ReadUInt(text, "ReqNo");
  tm = ParseMsgTime(XmlGetValue(text, "Tm"));
  n = static_cast<uint8_t>(std::min<uint32_t>(ReadUInt(text, "Num") & 0xFF, kCapacity));
  ReadIdList(text, n, ids);
  m_head.m_size = static_cast<uint16_t>(9 + 4 * n);
  return true;
}

size_t VornMsgMyPort::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU16(port);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgMyPort::UnPackXML(const std::string& text) {
  m_head.src = static_cast<uint32_t>(StringToInt(XmlGetValue(text, "UID")));
  m_head.des = 0;
  reqNo = static_cast<uint32_t>(StringToInt(XmlGetValue(text, "ReqNo")));
  tm = ParseMsgTime(XmlGetValue(text, "Tm"));
  port = static_cast<uint16_t>(ReadUInt(text, "Port"));
  return true;
}

template <uint8_t Type>
size_t VornMsgBareRequest<Type>::Pack(VornMsgDatagram& out) {
  return PackDatagram(m_head, {}, false, out);
}

template <uint8_t Type>
bool VornMsgBareRequest<Type>::UnPackXML(const std::string& text) {
  m_head.src = ReadUInt(text, "UID");
  return true;
}

template struct VornMsgBareRequest<VORN_MSG_HI>;
template struct VornMsgBareRequest<VORN_MSG_REQ_SOCKET_ADDR>;
template struct VornMsgBareRequest<VORN_MSG_HI_LOAD>;

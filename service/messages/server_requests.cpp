#include "service/messages/server_requests.h"

#include <algorithm>
#include <vector>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/server_kind_checks.h"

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

// The ids as a user list's text writes them, U0 to U(count - 1), then the count as Num.
template <size_t N>
std::string MakeIdList(uint8_t count, const std::array<uint32_t, N>& ids) {
  const size_t used = std::min<size_t>(count, N);
  std::string text;
  for (size_t i = 0; i < used; ++i) text += XmlMakeElement("U" + std::to_string(i), UIntToString(ids[i]));
  return text + XmlMakeElement("Num", UIntToString(static_cast<uint32_t>(used)));
}

// Reads count ids and nothing more from the rest of a body; false, with a line, unless the rest
// holds exactly that many and the record has room for them.
template <size_t N>
bool ReadIdBody(const std::string& kind, ByteReader& fields, uint8_t count, std::array<uint32_t, N>& ids) {
  if (count > N) {
    return RefuseMessage(kind, std::to_string(count) + " ids exceed the " + std::to_string(N) + " a record holds");
  }
  if (fields.Remaining() != 4u * count) {
    return RefuseMessage(kind, "the body does not hold exactly " + std::to_string(count) + " ids");
  }
  ids.fill(0);
  for (size_t i = 0; i < count; ++i) fields.ReadU32(ids[i]);
  return true;
}

// The site requests by type: the Cmd that names each.
struct SiteKind {
  const char* cmd;
  uint8_t type;
};
constexpr SiteKind kSites[] = {
    {"PublicIpUser", VORN_MSG_PUBLIC_IP_USER}, {"GoodSite", VORN_MSG_GOOD_SITE},
    {"ManagerSite", VORN_MSG_MANAGER_SITE},    {"Neighbor", VORN_MSG_NEIGHBOR},
    {"FindUser", VORN_MSG_FIND_USER},
};

const char* SiteCmd(uint8_t type) {
  for (const SiteKind& site : kSites) {
    if (site.type == type) return site.cmd;
  }
  return nullptr;
}

template <uint8_t Type>
constexpr const char* BareRequestCmd() {
  if constexpr (Type == VORN_MSG_HI) return "HI";
  if constexpr (Type == VORN_MSG_REQ_SOCKET_ADDR) return "ReqSocketAddr";
  return "HI_LOAD";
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

bool VornMsgCard::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackKindHead("Card", reader, length, m_head, VORN_MSG_CARD) ||
      !SizeFieldMatches("Card", m_head, reader.Remaining())) {
    return false;
  }
  if (!reader.ReadU8(flag) || !reader.ReadZeroEndedText(card)) {
    return RefuseMessage("Card", "no flag and zero-ended ticket text");
  }
  zone = reader.ReadRestText();
  return true;
}

std::string VornMsgCard::PackXML() const {
  std::string text = XmlMakeElement("UID", UIntToString(m_head.src)) + XmlMakeElement("Card", card);
  if (!zone.empty()) text += XmlMakeElement("Zone", zone);
  if (flag == 0) text += XmlMakeElement("Svr", "");
  return text;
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

bool VornMsgUserInfo::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackKindHead("UserInfo", reader, length, m_head, VORN_MSG_USER_INFO) ||
      !SizeFieldMatches("UserInfo", m_head, reader.Remaining())) {
    return false;
  }
  uint8_t count = 0;
  if (!reader.ReadU8(count)) return RefuseMessage("UserInfo", "no id count");
  if (!ReadIdBody("UserInfo", reader, count, ids)) return false;
  n = count;
  return true;
}

std::string VornMsgUserInfo::PackXML() const {
  return XmlMakeElement("UID", UIntToString(m_head.src)) + XmlMakeElement("Cmd", "UserInfo") + MakeIdList(n, ids);
}

size_t VornMsgReqSites::Pack(VornMsgDatagram& out) {
  if (m_head.type < VORN_MSG_PUBLIC_IP_USER || m_head.type > VORN_MSG_FIND_USER) return 0;
  return PackDatagram(m_head, {}, false, out);
}

bool VornMsgReqSites::UnPackXML(const std::string& text) {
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

bool VornMsgReqSites::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackKindHead("ReqSites", reader, length, m_head, VORN_ANY_TYPE)) return false;
  if (SiteCmd(m_head.type) == nullptr) {
    return RefuseMessage("ReqSites", "type " + std::to_string(m_head.type) + " is not a site request");
  }
  return HasFixedBody("ReqSites", m_head, length, 0);
}

std::string VornMsgReqSites::PackXML() const {
  const char* cmd = SiteCmd(m_head.type);
  return XmlMakeElement("UID", UIntToString(m_head.src)) + XmlMakeElement("Cmd", cmd ? cmd : "");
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

bool VornMsgContactList::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackKindHead("ContactList", reader, length, m_head, VORN_MSG_CONTACT_LIST)) return false;
  std::vector<uint8_t> body;
  if (!UnPackBody(m_head, reader, body) || !SizeFieldMatches("ContactList", m_head, body.size())) return false;
  ByteReader fields(body.data(), body.size());
  uint8_t count = 0;
  if (!fields.ReadU32(reqNo) || !fields.ReadI32(tm) || !fields.ReadU8(count)) {
    return RefuseMessage("ContactList", "a body of " + std::to_string(body.size()) + " bytes is too short");
  }
  if (!ReadIdBody("ContactList", fields, count, ids)) return false;
  n = count;
  return true;
}

std::string VornMsgContactList::PackXML() const {
  return PackEnvelopeXML(m_head, reqNo, MakeIdList(n, ids), tm, "ContactList");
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

bool VornMsgMyPort::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackKindHead("MyPort", reader, length, m_head, VORN_MSG_MY_PORT) ||
      !HasFixedBody("MyPort", m_head, length, 10)) {
    return false;
  }
  return reader.ReadU32(reqNo) && reader.ReadI32(tm) && reader.ReadU16(port);
}

std::string VornMsgMyPort::PackXML() const {
  return PackEnvelopeXML(m_head, reqNo, XmlMakeElement("Port", UShortToString(port)), tm, "MyPort");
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

template <uint8_t Type>
bool VornMsgBareRequest<Type>::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  return UnPackKindHead(BareRequestCmd<Type>(), reader, length, m_head, Type) &&
         HasFixedBody(BareRequestCmd<Type>(), m_head, length, 0);
}

template <uint8_t Type>
std::string VornMsgBareRequest<Type>::PackXML() const {
  return XmlMakeElement("UID", UIntToString(m_head.src)) + XmlMakeElement("Cmd", BareRequestCmd<Type>());
}

template struct VornMsgBareRequest<VORN_MSG_HI>;
template struct VornMsgBareRequest<VORN_MSG_REQ_SOCKET_ADDR>;
template struct VornMsgBareRequest<VORN_MSG_HI_LOAD>;

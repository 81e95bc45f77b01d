/*
 * Converts the requests a node sends to the heartbeat server, in both directions between datagram
 * and tagged text. Card goes through a field table plus a flag derived from the text. UserInfo and
 * ContactList share the id-list helpers: a table for the fixed fields, then n ids of 4 bytes. The
 * site requests are bare heads told apart by type, and MyPort and the bare requests rely wholly on
 * their tables. UnPackXML sets the size in the head for Card and the id lists, so it, or the code
 * filling a record, must come before Pack.
 */
#include "service/messages/server_requests.h"

#include <algorithm>
#include <vector>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/packed_kind_conversions.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/server_kind_checks.h"

using namespace svcxml;

namespace {

uint32_t ReadUInt(const std::string& text, const std::string& tag) {
  return static_cast<uint32_t>(StringToUInt(XmlGetValue(text, tag)));
}

// Reads a user list's count from Num (its low byte, cut to the record's capacity) and its ids, one
// element per id, named "U" and its index.
template <size_t N>
void ReadIdList(const std::string& text, uint8_t& count, std::array<uint32_t, N>& ids) {
  // A Num of 260 becomes 4, because only the low byte counts; the result is then held to N so that
  // the loop below stays inside the array.
  count = static_cast<uint8_t>(std::min<uint32_t>(ReadUInt(text, "Num") & 0xFF, N));
  // Clearing first keeps ids of an earlier list out of the slots beyond count.
  ids.fill(0);
  for (size_t i = 0; i < count; ++i) ids[i] = ReadUInt(text, "U" + std::to_string(i));
}

// The ids as a user list's text writes them, U0 to U(count - 1), then the count as Num.
template <size_t N>
std::string MakeIdList(uint8_t count, const std::array<uint32_t, N>& ids) {
  // The number written as Num is the number of ids really listed, so the text agrees with itself
  // even if count exceeds the array.
  const size_t used = std::min<size_t>(count, N);
  std::string text;
  for (size_t i = 0; i < used; ++i) text += XmlMakeElement("U" + std::to_string(i), UIntToString(ids[i]));
  return text + XmlMakeElement("Num", UIntToString(static_cast<uint32_t>(used)));
}

// Reads count ids and nothing more from the rest of a body; false, with a line and count 0, unless
// the rest holds exactly that many and the record has room for them.
template <size_t N>
bool ReadIdBody(const std::string& kind, ByteReader& fields, uint8_t& count, std::array<uint32_t, N>& ids) {
  // The count came from the packet and is not yet proven, so it is set aside and the record shows
  // 0 until the ids have been read. Code that ignores the return value then finds an empty list.
  const uint8_t stated = count;
  count = 0;
  if (stated > N) {
    return RefuseMessage(kind, std::to_string(stated) + " ids exceed the " + std::to_string(N) + " a record holds");
  }
  // Three ids need exactly 12 remaining bytes; 11 or 13 are both refused. Once this holds, the
  // reads below cannot run short.
  if (fields.Remaining() != 4u * stated) {
    return RefuseMessage(kind, "the body does not hold exactly " + std::to_string(stated) + " ids");
  }
  ids.fill(0);
  for (size_t i = 0; i < stated; ++i) fields.ReadU32(ids[i]);
  count = stated;
  return true;
}

using C = VornMsgCard;
// The flag has no element name, as the text expresses it through the presence of Svr. The ticket
// is zero-ended because the zone behind it takes all remaining bytes and the two could not be told
// apart otherwise. A ticket "AB" with zone "Z" gives a body of 1 + 3 + 1 = 5 bytes.
constexpr std::array kCardFields{
    Number<&C::m_head, &VornMsgHead::src>(kNoOffset, "UID", kReadUnsigned),
    Number<&C::flag>(16, nullptr, kReadUnsigned),
    Text<&C::card>(VornWire::kZeroEndedText, "Card"),
    Text<&C::zone>(VornWire::kRestText, "Zone"),
};
constexpr VornFields<C> kCard = kCardFields;

using U = VornMsgUserInfo;
// The count n is the one fixed byte, at offset 16, and the ids start at 17. It has no element name
// here because ReadIdList and MakeIdList handle it as Num.
constexpr std::array kUserInfoFields{
    Number<&U::m_head, &VornMsgHead::src>(kNoOffset, "UID", kReadUnsigned),
    Marker<U>("Cmd", "UserInfo"),
    Number<&U::n>(16, nullptr, kReadUnsigned),
};
constexpr VornFields<U> kUserInfo = kUserInfoFields;

// The friend list names its sender in UID and reads ReqNo unsigned.
using L = VornMsgContactList;
// reqNo, tm and n fill 9 bytes, so the ids start at offset 25. The first three are not written by
// this table because PackXML hands them to PackEnvelopeXML.
constexpr std::array kContactListFields{
    Number<&L::m_head, &VornMsgHead::src>(kNoOffset, "UID", kReadUnsigned, kNotWritten),
    Number<&L::reqNo>(16, "ReqNo", kReadUnsigned, kNotWritten),
    Number<&L::tm>(20, "Tm", kReadTime, kNotWritten),
    Number<&L::n>(24, nullptr, kReadUnsigned),
};
constexpr VornFields<L> kContactList = kContactListFields;

// A table whose offsets do not fit together stops the build here instead of producing wrong
// packets.
static_assert(FieldsLaidOut(kCard, VORN_HEAD_MSG_SIZE) && FieldsLaidOut(kUserInfo, VORN_HEAD_MSG_SIZE) &&
              FieldsLaidOut(kContactList, VORN_HEAD_MSG_SIZE));

// The two id lists, UserInfo and ContactList: their fixed fields by the table, then n ids.
template <class Kind>
size_t IdListSize(const Kind& kind, VornFields<Kind> fields) {
  // With 3 ids a UserInfo body is 1 + 12 = 13 bytes and a ContactList body 9 + 12 = 21.
  return FieldsBodySize(kind, fields, VORN_HEAD_MSG_SIZE) + 4 * kind.n;
}

// Callers must have compared n with kCapacity, as the loop indexes ids by n without a bound of its
// own. The fixed fields go first because the reader needs the count before the ids.
template <class Kind>
size_t PackIdList(Kind& kind, VornFields<Kind> fields, bool compressible, VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  PutFields(kind, fields, VORN_HEAD_MSG_SIZE, body);
  ByteWriter writer(body);
  for (size_t i = 0; i < kind.n; ++i) writer.PutU32(kind.ids[i]);
  return PackDatagram(kind.m_head, body, compressible, out);
}

// A fresh record from the text: the fixed fields, the count from Num and the ids.
template <class Kind>
bool IdListFromXML(Kind& kind, VornFields<Kind> fields, const std::string& text) {
  // Everything set earlier is dropped, the head included, so a reused record keeps nothing from
  // its last message. Fields to be kept must be set after this call.
  kind = Kind{};
  FieldsFromXML(kind, fields, text);
  ReadIdList(text, kind.n, kind.ids);
  // The size depends on n, so it can be worked out only after ReadIdList has set the count.
  kind.m_head.m_size = static_cast<uint16_t>(IdListSize(kind, fields));
  return true;
}

// The site requests by type: the Cmd that names each.
struct SiteKind {
  const char* cmd;
  uint8_t type;
};
// Both directions use this one table: UnPackXML goes from name to type, SiteCmd from type to name.
// A new site request needs only an entry here to be packed, read and written.
constexpr SiteKind kSites[] = {
    {"PublicIpUser", VORN_MSG_PUBLIC_IP_USER}, {"GoodSite", VORN_MSG_GOOD_SITE}, {"ManagerSite", VORN_MSG_MANAGER_SITE},
    {"Neighbor", VORN_MSG_NEIGHBOR},           {"FindUser", VORN_MSG_FIND_USER},
};

// A null result doubles as the test for a type that is no site request, on which Pack and UnPack
// refuse the message.
const char* SiteCmd(uint8_t type) {
  for (const SiteKind& site : kSites) {
    if (site.type == type) return site.cmd;
  }
  return nullptr;
}

}  // namespace

// ---- Card: the text names the sender in UID, and a "Svr" element means no user interface.

size_t VornMsgCard::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  PutFields(*this, kCard, VORN_HEAD_MSG_SIZE, body);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgCard::UnPackXML(const std::string& text) {
  FieldsFromXML(*this, kCard, text);
  // The table cannot read the flag, so it is set here: 0 when Svr is present, 1 otherwise.
  flag = XmlFindElement(text, "Svr") ? 0 : 1;
  const size_t size = FieldsBodySize(*this, kCard, VORN_HEAD_MSG_SIZE);
  // Compared as size_t before the cast to 16 bits, where 65540 would turn into 4.
  if (size > VORN_MAX_BODY_SIZE) {
    LogLine("VornMsgCard: a body of " + std::to_string(size) + " bytes does not fit a packed message");
    return false;
  }
  m_head.m_size = static_cast<uint16_t>(size);
  return true;
}

bool VornMsgCard::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  // The order matters: UnPackKindHead fills m_head and moves the reader past the head, and only
  // then does Remaining() give the body length to compare.
  if (!UnPackKindHead("Card", reader, length, m_head, VORN_MSG_CARD) ||
      !SizeFieldMatches("Card", m_head, reader.Remaining())) {
    return false;
  }
  if (!ReadFields(*this, kCard, VORN_HEAD_MSG_SIZE, reader)) {
    return RefuseMessage("Card", "no flag and zero-ended ticket text");
  }
  return true;
}

// Svr is written for a flag of 0 only, so any other value, say 5, reads back from the text as 1.
// An empty zone leaves its element out.
std::string VornMsgCard::PackXML() const {
  std::string text = XmlMakeElement("UID", UIntToString(m_head.src)) + XmlMakeElement("Card", card);
  if (!zone.empty()) text += XmlMakeElement("Zone", zone);
  if (flag == 0) text += XmlMakeElement("Svr", "");
  return text;
}

// ---- UserInfo

size_t VornMsgUserInfo::Pack(VornMsgDatagram& out) {
  out.clear();
  // PackIdList reads n entries of ids, so a count above the capacity has to be stopped here.
  if (n > kCapacity) return 0;
  return PackIdList(*this, kUserInfo, false, out);
}

bool VornMsgUserInfo::UnPackXML(const std::string& text) { return IdListFromXML(*this, kUserInfo, text); }

bool VornMsgUserInfo::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackKindHead("UserInfo", reader, length, m_head, VORN_MSG_USER_INFO) ||
      !SizeFieldMatches("UserInfo", m_head, reader.Remaining())) {
    return false;
  }
  if (!ReadFields(*this, kUserInfo, VORN_HEAD_MSG_SIZE, reader)) return RefuseMessage("UserInfo", "no id count");
  // ReadFields has just put the stated count into n; this call confirms it against the bytes left
  // over and resets it to 0 on a mismatch.
  return ReadIdBody("UserInfo", reader, n, ids);
}

std::string VornMsgUserInfo::PackXML() const { return FieldsXML(*this, kUserInfo) + MakeIdList(n, ids); }

// ---- The site requests

size_t VornMsgReqSites::Pack(VornMsgDatagram& out) {
  out.clear();
  // The type must be set to one of those in kSites beforehand, by the caller or by UnPackXML. The
  // body is empty, since type and sender in the head say everything.
  if (SiteCmd(m_head.type) == nullptr) return 0;
  return PackDatagram(m_head, {}, false, out);
}

bool VornMsgReqSites::UnPackXML(const std::string& text) {
  m_head.src = ReadUInt(text, "UID");
  m_head.des = 0;
  const std::string cmd = XmlGetValue(text, "Cmd");
  // An unknown Cmd leaves the type as it was, but the sender has been overwritten and the receiver
  // cleared by then.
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
  // One record serves several types, so the head check lets any type pass and the table lookup
  // below decides.
  if (!UnPackKindHead("ReqSites", reader, length, m_head, VORN_ANY_TYPE)) return false;
  if (SiteCmd(m_head.type) == nullptr) {
    return RefuseMessage("ReqSites", "type " + std::to_string(m_head.type) + " is not a site request");
  }
  // A body size of 0 means the datagram must be the bare 16-byte head with a size field of 0.
  return HasFixedBody("ReqSites", m_head, length, 0);
}

std::string VornMsgReqSites::PackXML() const {
  const char* cmd = SiteCmd(m_head.type);
  // An unlisted type gives an empty Cmd, because building the element from a null pointer must be
  // avoided.
  return XmlMakeElement("UID", UIntToString(m_head.src)) + XmlMakeElement("Cmd", cmd ? cmd : "");
}

// ---- ContactList

size_t VornMsgContactList::Pack(VornMsgDatagram& out) {
  out.clear();
  // The size must have been set for the present n: with 3 ids it is 21, and adding a fourth
  // without raising it to 25 makes Pack return 0.
  if (n > kCapacity || m_head.m_size != IdListSize(*this, kContactList)) {
    LogLine(GBK("消息对象VornMsgContactList的size设置有问题，请检查，打包失败"));
    return 0;
  }
  return PackIdList(*this, kContactList, true, out);
}

bool VornMsgContactList::UnPackXML(const std::string& text) { return IdListFromXML(*this, kContactList, text); }

bool VornMsgContactList::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackKindHead("ContactList", reader, length, m_head, VORN_MSG_CONTACT_LIST)) return false;
  std::vector<uint8_t> body;
  // The size field is compared with the body that UnPackBody delivers, not with the bytes left in
  // the datagram, as this kind is packed with compression allowed.
  if (!UnPackBody(m_head, reader, body) || !SizeFieldMatches("ContactList", m_head, body.size())) return false;
  ByteReader fields(body.data(), body.size());
  if (!ReadFields(*this, kContactList, VORN_HEAD_MSG_SIZE, fields)) {
    return RefuseMessage("ContactList", "a body of " + std::to_string(body.size()) + " bytes is too short");
  }
  return ReadIdBody("ContactList", fields, n, ids);
}

std::string VornMsgContactList::PackXML() const {
  return PackEnvelopeXML(m_head, reqNo, MakeIdList(n, ids), tm, "ContactList");
}

// ---- MyPort and the bare requests, by their tables

// The port notice names its sender in UID and reads it, and ReqNo, as signed numbers.
template <>
struct VornKindTable<VornMsgMyPort> {
  using K = VornMsgMyPort;
  // Port is the only field this table writes to the text; the other three are marked as read only
  // there. The packet fields begin at offset 16 and leave 4 bytes each for reqNo and tm.
  static constexpr std::array kFields{
      Number<&K::m_head, &VornMsgHead::src>(kNoOffset, "UID", kReadSigned, kNotWritten),
      Number<&K::reqNo>(16, "ReqNo", kReadSigned, kNotWritten),
      Number<&K::tm>(20, "Tm", kReadTime, kNotWritten),
      Number<&K::port>(24, "Port", kReadUnsigned),
  };
  static constexpr VornKindRules kRules = VornKindRules::Answer("MyPort", VORN_MSG_MY_PORT).FixedBody();
};

template <uint8_t Type>
struct VornKindTable<VornMsgBareRequest<Type>> {
  using K = VornMsgBareRequest<Type>;
  // Any type other than the two tested is named HI_LOAD, so a further bare request needs its own
  // branch here.
  static constexpr const char* kCmd = Type == VORN_MSG_HI                ? "HI"
                                      : Type == VORN_MSG_REQ_SOCKET_ADDR ? "ReqSocketAddr"
                                                                         : "HI_LOAD";
  static constexpr std::array kFields{
      Number<&K::m_head, &VornMsgHead::src>(kNoOffset, "UID", kReadUnsigned),
      Marker<K>("Cmd", kCmd),
  };
  static constexpr VornKindRules kRules = VornKindRules::Flat(kCmd, Type).FixedBody();
};

template struct VornPackedKind<VornMsgMyPort>;
template struct VornPackedKind<VornMsgHi>;
template struct VornPackedKind<VornMsgReqSocketAddr>;
template struct VornPackedKind<VornMsgHiLoad>;

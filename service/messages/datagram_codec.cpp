/*
 * Translates between wire datagrams and tagged text through tables of function pointers. On
 * receipt, RecogniseDatagram tells the form by the leading magic and length, and UnpackMessage
 * picks an unpacker by the type byte; for sending, PackMessage picks a packer by the names in the
 * text. Both ways pass through a message kind object, which parses one form and writes the other.
 * The tables are compile-time constants and the functions keep no state between calls.
 */
#include "service/messages/datagram_codec.h"

#include <array>

#include "common/log.h"
#include "common/tagged_text.h"
#include "service/messages/byte_reader.h"
#include "service/messages/chat_message.h"
#include "service/messages/describe_messages.h"
#include "service/messages/directory_messages.h"
#include "service/messages/file_md5_messages.h"
#include "service/messages/friend_messages.h"
#include "service/messages/passive_messages.h"
#include "service/messages/queue_messages.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_notices.h"
#include "service/messages/server_requests.h"
#include "service/messages/site_lists.h"
#include "service/messages/traversal_messages.h"

using namespace svcxml;

namespace {

// ---- Receiving

using Unpacker = bool (*)(const uint8_t* data, size_t length, std::string& text);

// The kind object lives for this one call; text is assigned only after UnPack accepts the bytes,
// so a refusal leaves it as it was.
template <typename Kind>
bool UnpackAs(const uint8_t* data, size_t length, std::string& text) {
  Kind kind;
  if (!kind.UnPack(data, length)) return false;
  text = kind.PackXML();
  return true;
}

// These bounds size the table and guard its index: type 9 is entry 0 and type 104 is entry 95. A
// new kind outside them needs the bounds moved first.
constexpr int kFirstReceivedType = 9;
constexpr int kLastReceivedType = 104;

// The kinds the node receives, indexed by type - 9; empty entries are refused.
constexpr std::array<Unpacker, kLastReceivedType - kFirstReceivedType + 1> kUnpackers = [] {
  // Value-initialised, so each type without a set call below stays null and is refused by
  // UnpackMessage.
  std::array<Unpacker, kLastReceivedType - kFirstReceivedType + 1> table{};
  // The table is built at compile time, so a type outside the bounds stops the build instead of
  // writing past the array.
  auto set = [&table](int type, Unpacker unpacker) { table[type - kFirstReceivedType] = unpacker; };
  set(VORN_MSG_PUNISH, &UnpackAs<VornMsgPunish>);
  set(VORN_MSG_UNPUNISH, &UnpackAs<VornMsgUnPunish>);
  set(VORN_MSG_ACK_NO, &UnpackAs<VornMsgAckNo>);
  set(VORN_MSG_PUSHDOWN, &UnpackAs<VornMsgPushdown>);
  set(VORN_MSG_ACK_CARD, &UnpackAs<VornMsgAckCard>);
  set(VORN_MSG_INFO_LIST, &UnpackAs<VornMsgAckReqSites>);
  set(VORN_MSG_STATE_LIST, &UnpackAs<VornMsgStateList>);
  set(VORN_MSG_CHANGE_IP, &UnpackAs<VornMsgChangeIP>);
  set(VORN_MSG_HI_ANSWER, &UnpackAs<VornMsgAckDectect>);
  set(VORN_MSG_ACK_REQ_SOCKET_ADDR, &UnpackAs<VornMsgAckReqSocketAddr>);
  set(VORN_MSG_LOAD, &UnpackAs<VornMsgLoad>);
  set(VORN_MSG_REQ_DESCRIBE, &UnpackAs<VornMsgReqDescribe>);
  set(VORN_MSG_PASSIVE, &UnpackAs<VornMsgPassive>);
  set(VORN_MSG_REQ_DIR, &UnpackAs<VornMsgReqDir>);
  set(VORN_MSG_REQ_FRIEND, &UnpackAs<VornMsgReqFriend>);
  set(VORN_MSG_REQ_QUEUE, &UnpackAs<VornMsgReqQueue>);
  set(VORN_MSG_PASSIVE_CONN, &UnpackAs<VornMsgPassiveConn>);
  set(VORN_MSG_REQ_FILE_MD5, &UnpackAs<VornMsgReqFileMd5>);
  set(VORN_MSG_ADD_FRIEND, &UnpackAs<VornMsgAddFriend>);
  set(VORN_MSG_CHAT, &UnpackAs<VornMsgChat>);
  set(VORN_MSG_ACK_DESCRIBE, &UnpackAs<VornMsgAckDescribe>);
  set(VORN_MSG_ACK_PASSIVE, &UnpackAs<VornMsgAckPassive>);
  set(VORN_MSG_ACK_DIR, &UnpackAs<VornMsgAckDirecotry>);
  set(VORN_MSG_ACK_FRIEND, &UnpackAs<VornMsgAckFriend>);
  set(VORN_MSG_ACK_QUEUE, &UnpackAs<VornMsgAckQueue>);
  set(VORN_MSG_ACK_FILE_MD5, &UnpackAs<VornMsgAckFileMd5>);
  set(VORN_MSG_REQ_TRAVERSAL, &UnpackAs<VornMsgReqTraversal>);
  set(VORN_MSG_REQ_NAT_INFO, &UnpackAs<VornMsgReqNatInfo>);
  set(VORN_MSG_ACK_NAT_INFO, &UnpackAs<VornMsgAckNatInfo>);
  return table;
}();

// The first two bytes, read as they lie on the wire; 0 when there are fewer.
uint16_t LeadingMagic(const uint8_t* data, size_t length) {
  // A failed ReadU16 leaves magic at 0, which is why its result need not be tested.
  ByteReader reader(data, length);
  uint16_t magic = 0;
  reader.ReadU16(magic);
  return magic;
}

constexpr uint16_t kNatCheckerMagic = 0x23AD;  // bytes AD 23

// ---- Sending

using Packer = bool (*)(const std::string& text, VornMsgDatagram& out);

// The counterpart of UnpackAs: the text fills the kind's fields, then Pack writes them to out. A
// Pack result of 0 counts as refusal.
template <typename Kind>
bool PackAs(const std::string& text, VornMsgDatagram& out) {
  Kind kind;
  return kind.UnPackXML(text) && kind.Pack(out) != 0;
}

// Packed like every request, and also written out as text.
bool PackReqNatInfo(const std::string& text, VornMsgDatagram& out) {
  VornMsgReqNatInfo kind;
  if (!kind.UnPackXML(text) || kind.Pack(out) == 0) return false;
  // Logged only once packing has succeeded, and from the kind's fields, so the log shows what was
  // understood from the text and not the text itself.
  LogLine(kind.PackXML());
  return true;
}

struct NamedKind {
  const char* name;
  Packer packer;
};

// Several commands share one kind; its UnPackXML receives the whole text, so the command name is
// still there for it to read.
constexpr NamedKind kByCmd[] = {
    {"PublicIpUser", &PackAs<VornMsgReqSites>}, {"Neighbor", &PackAs<VornMsgReqSites>},
    {"ManagerSite", &PackAs<VornMsgReqSites>},  {"GoodSite", &PackAs<VornMsgReqSites>},
    {"FindUser", &PackAs<VornMsgReqSites>},     {"UserInfo", &PackAs<VornMsgUserInfo>},
    {"AckPassive", &PackAs<VornMsgAckPassive>}, {"HI", &PackAs<VornMsgHi>},
    {"HI_LOAD", &PackAs<VornMsgHiLoad>},        {"ReqSocketAddr", &PackAs<VornMsgReqSocketAddr>},
};

constexpr NamedKind kByFun[] = {
    {"ReqDescribe", &PackAs<VornMsgReqDescribe>},
    {"ReqFriend", &PackAs<VornMsgReqFriend>},
    {"Passive", &PackAs<VornMsgPassive>},
    {"ReqQueue", &PackAs<VornMsgReqQueue>},
    {"PassiveConn", &PackAs<VornMsgPassiveConn>},
    {"ReqDir", &PackAs<VornMsgReqDir>},
    {"ReqFileMd5", &PackAs<VornMsgReqFileMd5>},
    {"ReqTraversal", &PackAs<VornMsgReqTraversal>},
    {"ReqNatInfo", &PackReqNatInfo},
};

constexpr NamedKind kByMsgTp[] = {
    {"Punish", &PackAs<VornMsgPunish>},
    {"Pushdown", &PackAs<VornMsgPushdown>},
    {"UnPunish", &PackAs<VornMsgUnPunish>},
    {"AckDescribe", &PackAs<VornMsgAckDescribe>},
    {"AckQueue", &PackAs<VornMsgAckQueue>},
    {"AckDir", &PackAs<VornMsgAckDirecotry>},
    {"AckFileMd5", &PackAs<VornMsgAckFileMd5>},
    {"AckNatInfo", &PackAs<VornMsgAckNatInfo>},
    {"ContactList", &PackAs<VornMsgContactList>},
    {"AddFriend", &PackAs<VornMsgAddFriend>},
    {"Chat", &PackAs<VornMsgChat>},
    {"AckFriend", &PackAs<VornMsgAckFriend>},
    {"MyPort", &PackAs<VornMsgMyPort>},
};

// The match is exact and case-sensitive, and an empty name finds nothing, as no table has an empty
// entry.
template <size_t N>
Packer FindPacker(const NamedKind (&table)[N], const std::string& name) {
  for (const NamedKind& kind : table) {
    if (name == kind.name) return kind.packer;
  }
  return nullptr;
}

// The order decides when a text carries several of these tags: a Card element wins over any Cmd. A
// Cmd value missing from its table does not end the search, which goes on to Fun and then MsgTp.
Packer ChoosePacker(const std::string& text) {
  if (XmlFindElement(text, "Card")) return &PackAs<VornMsgCard>;
  if (Packer packer = FindPacker(kByCmd, XmlGetValue(text, "Cmd"))) return packer;
  if (Packer packer = FindPacker(kByFun, XmlGetValue(text, "Fun"))) return packer;
  if (Packer packer = FindPacker(kByMsgTp, XmlGetValue(text, "MsgTp"))) return packer;
  if (XmlFindElement(text, "AckNo")) return &PackAs<VornMsgAckNo>;
  return nullptr;
}

}  // namespace

bool RecogniseDatagram(const uint8_t* data, size_t length, RecognisedDatagram& out) {
  out = RecognisedDatagram{};
  // Null data is treated as an empty datagram, which ends up as the Text form with an empty text
  // and returns true.
  if (data == nullptr) length = 0;
  const uint16_t magic = LeadingMagic(data, length);
  // A datagram with this magic but under 10 bytes falls through and is taken as text, as is one
  // with the packed magic that is shorter than a head.
  if (length >= 10 && magic == kNatCheckerMagic) {
    out.form = DatagramForm::NatCheckerReply;
    out.version = 0;
    return true;
  }
  if (length >= VORN_HEAD_MSG_SIZE && magic == VORN_MSG_MAGIC) {
    out.form = DatagramForm::Packed;
    // Set before the message is accepted, so form and version are filled in even when
    // UnpackMessage returns false.
    out.version = data[2];
    return UnpackMessage(data, length, out.text);
  }
  out.form = DatagramForm::Text;
  out.version = 1;
  out.text = ByteReader(data, length).ReadRestText();
  return true;
}

bool UnpackMessage(const uint8_t* data, size_t length, std::string& text) {
  ByteReader reader(data, length);
  uint16_t magic = 0;
  int8_t version = 0;
  int8_t type = 0;
  if (!reader.ReadU16(magic) || !reader.ReadI8(version) || !reader.ReadI8(type)) return false;
  if (magic != VORN_MSG_MAGIC || version < 0 || version > 2) return false;
  // type is signed, so bytes from 0x80 up are negative and fail the lower bound; the check must
  // come before the subtraction that forms the index.
  if (type < kFirstReceivedType || type > kLastReceivedType) return false;
  const Unpacker unpacker = kUnpackers[type - kFirstReceivedType];
  return unpacker != nullptr && unpacker(data, length, text);
}

bool PackMessage(const std::string& text, VornMsgDatagram& out) {
  out.clear();
  const Packer packer = ChoosePacker(text);
  if (packer == nullptr || !packer(text, out)) {
    // Removes whatever a refusing packer may have written, so a caller never finds part of a
    // datagram in out.
    out.clear();
    return false;
  }
  return true;
}

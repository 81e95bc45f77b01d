/*
 * Converts five short server messages between datagram and tagged text. AckCard is written by hand
 * because its text carries a verdict word instead of its number. The other four only declare a
 * table of fields, with their packet offsets and element names, and a set of rules; the shared
 * VornPackedKind template does the converting from these. Each table has to stand before the
 * instantiations at the end, which use it.
 */
#include "service/messages/server_answers.h"

#include <cstdint>
#include <vector>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "service/messages/packed_kind_conversions.h"
#include "service/messages/server_kind_checks.h"

using namespace svcxml;

// ---- AckCard: its text names the verdict, not the number.

bool VornMsgAckCard::UnPack(const uint8_t* data, size_t length) {
  // 17 is the 16-byte head plus the single result byte; a longer datagram is refused as well as a
  // shorter one.
  if (data == nullptr || length != 17) {
    LogCountedLine(GBK("消息长度不对，解包成AckCardMsg失败"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_ANY_TYPE)) return false;
  reader.ReadU8(result);
  // Pack applies the same bound of 128. The member already holds the byte when this returns false,
  // so callers must go by the return value.
  return result < 128;
}

// Only 1 and 3 keep their identity in the text. A result of 0, 2 or 77 becomes CardErr, so after a
// round trip through UnPackXML all three come back as 2.
std::string VornMsgAckCard::PackXML() const {
  if (result == 1) return XmlMakeElement("CardOK", "");
  if (result == 3) return XmlMakeElement("Err", "CardExpered");
  return XmlMakeElement("Err", "CardErr");
}

// The refused card reads back as 2, the one refusal value besides "expired" that is never sent
// for anything else.
bool VornMsgAckCard::UnPackXML(const std::string& text) {
  const std::string err = XmlGetValue(text, "Err");
  if (XmlFindElement(text, "CardOK")) {
    result = 1;
  } else if (err == "CardExpered") {
    result = 3;
  } else if (err == "CardErr") {
    result = 2;
  } else {
    return RefuseMessage("AckCard", "neither CardOK nor a known Err");
  }
  return true;
}

// On refusal out is emptied, so no earlier datagram is left to be sent by mistake. The body is one
// byte, which agrees with the size of 1 that m_head starts with.
size_t VornMsgAckCard::Pack(VornMsgDatagram& out) {
  if (result >= 128) {
    out.clear();
    RefuseMessage("AckCard", "result " + std::to_string(result) + " is refused by every receiver; not packed");
    return 0;
  }
  return PackKindDatagram("AckCard", m_head, {result}, false, out);
}

// ---- The others by their tables. Their texts are read strictly: every number must be present,
// plain decimal and within its field, so a record never packs other values than its text shows.

template <>
struct VornKindTable<VornMsgChangeIP> {
  using K = VornMsgChangeIP;
  // The address fills bytes 16 to 19, right behind the head, which gives the exact length of 20 in
  // the rules below. A field added here changes that length and the m_size default in the struct.
  static constexpr std::array kFields{Marker<K>("ChangeIP", ""), Number<&K::ip>(16, "IP", kReadStrict)};
  static constexpr VornKindRules kRules = VornKindRules::Flat("ChangeIP", VORN_MSG_CHANGE_IP)
                                              .Exactly(20, "消息长度不对，解包ChangeIP失败")
                                              .SizeChecked()
                                              .PackRefusal(VornPackCheck::kReported)
                                              .TextRefusal("no IP of 32 bits");
};

template <>
struct VornKindTable<VornMsgAckDectect> {
  using K = VornMsgAckDectect;
  static constexpr std::array kFields{Marker<K>("HI", "")};
  static constexpr VornKindRules kRules = VornKindRules::Flat("HI answer", VORN_MSG_HI_ANSWER)
                                              .Exactly(VORN_HEAD_MSG_SIZE, "消息长度不对，解包AckDectectMsg失败")
                                              .PackRefusal(VornPackCheck::kReported);
};

template <>
struct VornKindTable<VornMsgAckReqSocketAddr> {
  using K = VornMsgAckReqSocketAddr;
  // ip takes bytes 16 to 19 and port 20 to 21, hence the exact length of 22.
  static constexpr std::array kFields{Marker<K>("Ack_ReqSocketAddr", ""), Number<&K::ip>(16, "IP", kReadStrict),
                                      Number<&K::port>(20, "Port", kReadStrict)};
  static constexpr VornKindRules kRules = VornKindRules::Flat("Ack_ReqSocketAddr", VORN_MSG_ACK_REQ_SOCKET_ADDR)
                                              .Exactly(22)
                                              .PackRefusal(VornPackCheck::kReported)
                                              .TextRefusal("no IP of 32 bits and Port of 16 bits");
};

template <>
struct VornKindTable<VornMsgLoad> {
  using K = VornMsgLoad;
  static constexpr std::array kFields{Marker<K>("HI_LOAD", ""), Number<&K::load>(16, "Load", kReadStrict)};
  static constexpr VornKindRules kRules = VornKindRules::Flat("Load", VORN_MSG_LOAD)
                                              .Exactly(17)
                                              .PackRefusal(VornPackCheck::kReported)
                                              .TextRefusal("no Load of 0 to 255");
};

// The conversions are instantiated here, where the tables above are visible; a new kind needs its
// own line.
template struct VornPackedKind<VornMsgChangeIP>;
template struct VornPackedKind<VornMsgAckDectect>;
template struct VornPackedKind<VornMsgAckReqSocketAddr>;
template struct VornPackedKind<VornMsgLoad>;

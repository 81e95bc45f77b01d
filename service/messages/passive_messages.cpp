/*
 * Lays out the three kinds as field tables and rules, from which the shared conversions are
 * instantiated at the end. Two kinds put the peer envelope's fields before their own; AckPassive
 * has a flat table instead. Each length rule equals the 16-byte head plus the m_size that the
 * record starts with.
 */
#include "service/messages/passive_messages.h"

#include "service/messages/packed_kind_conversions.h"

template <>
struct VornKindTable<VornMsgPassive> {
  using K = VornMsgPassive;
  // The last field, a 16-bit port at 32, ends at 34, the exact length required below.
  static constexpr std::array kOwn{
      Number<&K::sid>(24, "SID", kReadUnsigned),
      Number<&K::ip>(28, "IP", kReadSigned),
      Number<&K::port>(32, "Port", kReadChecked),
  };
  // The flag refuses a negative Tm read from a text, while a datagram may still carry one.
  static constexpr auto kFields = JoinFields(PeerFields<K>(kTextNonNegative), kOwn);
  static constexpr VornKindRules kRules = VornKindRules::Request("Passive", VORN_MSG_PASSIVE)
                                              .Exactly(34, "消息长度不对，解包成PassiveMsg失败")
                                              .SizeChecked();
};

// Its text is UID, Cmd and SID; the head's destination stays 0, and its body size is not checked.
template <>
struct VornKindTable<VornMsgAckPassive> {
  using K = VornMsgAckPassive;
  // With no ReqNo or Tm ahead of it, SID directly follows the head, and 16 + 4 gives the length of
  // 20.
  static constexpr std::array kFields{
      Number<&K::m_head, &VornMsgHead::src>(kNoOffset, "UID", kReadSigned),
      Marker<K>("Cmd", "AckPassive"),
      Number<&K::sid>(16, "SID", kReadSigned),
  };
  static constexpr VornKindRules kRules =
      VornKindRules::Flat("AckPassive", VORN_MSG_ACK_PASSIVE).Exactly(20, "消息长度不对，解包成AckPassiveMsg失败");
};

template <>
struct VornKindTable<VornMsgPassiveConn> {
  using K = VornMsgPassiveConn;
  static constexpr std::array kOwn{
      Number<&K::port>(24, "Port", kReadChecked),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(kTextNonNegative), kOwn);
  static constexpr VornKindRules kRules = VornKindRules::Request("PassiveConn", VORN_MSG_PASSIVE_CONN)
                                              .Exactly(26, "消息长度不对，解包PassiveTcpConnection失败")
                                              .SizeChecked();
};

// Instantiation has to come after the table specialisations, which the conversions read.
template struct VornPackedKind<VornMsgPassive>;
template struct VornPackedKind<VornMsgAckPassive>;
template struct VornPackedKind<VornMsgPassiveConn>;

#include "service/messages/passive_messages.h"

#include "service/messages/packed_kind_conversions.h"

namespace {
using R = VornTextRead;
}  // namespace

template <>
struct VornKindTable<VornMsgPassive> {
  using K = VornMsgPassive;
  static constexpr auto kFields = PeerFields<K>(kTextNonNegative,  //
                                                Number<&K::sid>(24, "SID", R::kUnsigned),
                                                Number<&K::ip>(28, "IP", R::kSigned),
                                                Number<&K::port>(32, "Port", R::kChecked));
  static constexpr VornKindRules kRules{.name = "Passive",
                                        .type = VORN_MSG_PASSIVE,
                                        .text = VornTextForm::kRequest,
                                        .length = VornLengthCheck::kExactly,
                                        .lengthBytes = 34,
                                        .lengthLine = "消息长度不对，解包成PassiveMsg失败",
                                        .size = VornSizeCheck::kSilent};
};

// Its text is UID, Cmd and SID; the head's destination stays 0, and its body size is not checked.
template <>
struct VornKindTable<VornMsgAckPassive> {
  using K = VornMsgAckPassive;
  static constexpr std::array kFields{
      Number<&K::m_head, &VornMsgHead::src>(kNoOffset, "UID", R::kSigned),
      Marker<K>("Cmd", "AckPassive"),
      Number<&K::sid>(16, "SID", R::kSigned),
  };
  static constexpr VornKindRules kRules{.name = "AckPassive",
                                        .type = VORN_MSG_ACK_PASSIVE,
                                        .length = VornLengthCheck::kExactly,
                                        .lengthBytes = 20,
                                        .lengthLine = "消息长度不对，解包成AckPassiveMsg失败"};
};

template <>
struct VornKindTable<VornMsgPassiveConn> {
  using K = VornMsgPassiveConn;
  static constexpr auto kFields = PeerFields<K>(kTextNonNegative, Number<&K::port>(24, "Port", R::kChecked));
  static constexpr VornKindRules kRules{.name = "PassiveConn",
                                        .type = VORN_MSG_PASSIVE_CONN,
                                        .text = VornTextForm::kRequest,
                                        .length = VornLengthCheck::kExactly,
                                        .lengthBytes = 26,
                                        .lengthLine = "消息长度不对，解包PassiveTcpConnection失败",
                                        .size = VornSizeCheck::kSilent};
};

template struct VornPackedKind<VornMsgPassive>;
template struct VornPackedKind<VornMsgAckPassive>;
template struct VornPackedKind<VornMsgPassiveConn>;

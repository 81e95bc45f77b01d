/*
 * Describes the wire layout of the self-description request and its answer as compile-time tables:
 * each joins the shared peer fields with the kind's own and adds the rules for its length.
 */
#include "service/messages/describe_messages.h"

#include "service/messages/packed_kind_conversions.h"

// SID is refused by the text readers when its top bit is set.
template <>
struct VornKindTable<VornMsgReqDescribe> {
  using K = VornMsgReqDescribe;
  static constexpr std::array kOwn{
      Number<&K::sid>(24, "SID", kReadUnsigned, kTextNonNegative),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(kTextNonNegative), kOwn);
  // 28 bytes are the 16-byte head and the body of 12 that m_head starts with; SID fills the last
  // four, from offset 24.
  static constexpr VornKindRules kRules = VornKindRules::Request("ReqDescribe", VORN_MSG_REQ_DESCRIBE)
                                              .Exactly(28, "消息长度不对，解包ReqDescribeMsg失败")
                                              .SizeChecked();
};

template <>
struct VornKindTable<VornMsgAckDescribe> {
  using K = VornMsgAckDescribe;
  // The offsets, not the order of entries, place the fixed fields: Name is listed before FaceImage
  // but lies after it, at 30 against 28.
  static constexpr std::array kOwn{
      Number<&K::sid>(24, "SID", kReadUnsigned, kTextNonNegative),
      Text<&K::name>(VornWire::kNameText, "Name", 30, K::kNameField),
      Number<&K::faceImage>(28, "FaceImage", kReadChecked),
      Text<&K::statement>(VornWire::kRestText, "Statement"),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(kTextNonNegative), kOwn);
  static constexpr VornKindRules kRules = VornKindRules::Answer("AckDescribe", VORN_MSG_ACK_DESCRIBE)
                                              .AtLeast(VORN_HEAD_MSG_SIZE, "消息长度不对，解包AckReqDescribemsg失败")
                                              .SizeChecked();
};

template struct VornPackedKind<VornMsgReqDescribe>;
template struct VornPackedKind<VornMsgAckDescribe>;

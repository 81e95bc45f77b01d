#include "service/messages/describe_messages.h"

#include "service/messages/packed_kind_conversions.h"

namespace {
using R = VornTextRead;
}  // namespace

// SID is refused by the text readers when its top bit is set.
template <>
struct VornKindTable<VornMsgReqDescribe> {
  using K = VornMsgReqDescribe;
  static constexpr auto kFields = PeerFields<K>(kTextNonNegative,  //
                                                Number<&K::sid>(24, "SID", R::kUnsigned, kTextNonNegative));
  static constexpr VornKindRules kRules{.name = "ReqDescribe",
                                        .type = VORN_MSG_REQ_DESCRIBE,
                                        .text = VornTextForm::kRequest,
                                        .length = VornLengthCheck::kExactly,
                                        .lengthBytes = 28,
                                        .lengthLine = "消息长度不对，解包ReqDescribeMsg失败",
                                        .size = VornSizeCheck::kSilent};
};

template <>
struct VornKindTable<VornMsgAckDescribe> {
  using K = VornMsgAckDescribe;
  static constexpr auto kFields =
      PeerFields<K>(kTextNonNegative,  //
                    Number<&K::sid>(24, "SID", R::kUnsigned, kTextNonNegative),
                    Text<&K::name>(VornWire::kNameText, "Name", 30, K::kNameField),
                    Number<&K::faceImage>(28, "FaceImage", R::kChecked),
                    Text<&K::statement>(VornWire::kRestText, "Statement"));
  static constexpr VornKindRules kRules{.name = "AckDescribe",
                                        .type = VORN_MSG_ACK_DESCRIBE,
                                        .text = VornTextForm::kAnswer,
                                        .length = VornLengthCheck::kAtLeast,
                                        .lengthBytes = VORN_HEAD_MSG_SIZE,
                                        .lengthLine = "消息长度不对，解包AckReqDescribemsg失败",
                                        .size = VornSizeCheck::kSilent};
};

template struct VornPackedKind<VornMsgReqDescribe>;
template struct VornPackedKind<VornMsgAckDescribe>;

#include "service/messages/queue_messages.h"

#include "service/messages/packed_kind_conversions.h"

namespace {
using R = VornTextRead;
}  // namespace

// Level, place and length are signed bytes: only 0 to 127 travel.
template <>
struct VornKindTable<VornMsgReqQueue> {
  using K = VornMsgReqQueue;
  static constexpr auto kFields = PeerFields<K>(kPackedNonNegative | kTextNonNegative,
                                                Number<&K::lev>(24, "Lev", R::kChecked, kPackedNonNegative));
  static constexpr VornKindRules kRules{.name = "ReqQueue",
                                        .type = VORN_MSG_REQ_QUEUE,
                                        .text = VornTextForm::kRequest,
                                        .length = VornLengthCheck::kExactly,
                                        .lengthBytes = VORN_HEAD_MSG_SIZE + 9,
                                        .lengthLine = "消息长度不对，解包成QueueMsgg失败",
                                        .size = VornSizeCheck::kSilent};
};

template <>
struct VornKindTable<VornMsgAckQueue> {
  using K = VornMsgAckQueue;
  static constexpr auto kFields =
      PeerFields<K>(kTextNonNegative,  //
                    Number<&K::queuePos>(24, "QueuePos", R::kChecked, kPackedNonNegative),
                    Number<&K::queueLen>(25, "QueueLen", R::kChecked, kPackedNonNegative),
                    Number<&K::validCode>(26, "ValidCode", R::kSigned));
  static constexpr VornKindRules kRules{.name = "AckQueue",
                                        .type = VORN_MSG_ACK_QUEUE,
                                        .text = VornTextForm::kAnswer,
                                        .length = VornLengthCheck::kExactly,
                                        .lengthBytes = VORN_HEAD_MSG_SIZE + 14,
                                        .lengthLine = "消息长度不对，解包成AckQueueMsg失败",
                                        .size = VornSizeCheck::kSilent};
};

template struct VornPackedKind<VornMsgReqQueue>;
template struct VornPackedKind<VornMsgAckQueue>;

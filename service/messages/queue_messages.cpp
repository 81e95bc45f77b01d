/*
 * Defines the queue request and its answer as field tables that follow the peer envelope's fields,
 * and instantiates their conversions. Both require an exact datagram length and a matching size
 * field; a wrong length is reported, a wrong size field refused silently.
 */
#include "service/messages/queue_messages.h"

#include "service/messages/packed_kind_conversions.h"

// Level, place and length are signed bytes: only 0 to 127 travel.
template <>
struct VornKindTable<VornMsgReqQueue> {
  using K = VornMsgReqQueue;
  // A level byte of 0x80 reads as -128, so the packed sign check refuses it.
  static constexpr std::array kOwn{
      Number<&K::lev>(24, "Lev", kReadChecked, kPackedNonNegative),
  };
  // Unlike the answer below, the request refuses a negative Tm from a datagram as well as from a
  // text.
  static constexpr auto kFields = JoinFields(PeerFields<K>(kPackedNonNegative | kTextNonNegative), kOwn);
  static constexpr VornKindRules kRules = VornKindRules::Request("ReqQueue", VORN_MSG_REQ_QUEUE)
                                              .Exactly(VORN_HEAD_MSG_SIZE + 9, "消息长度不对，解包成QueueMsgg失败")
                                              .SizeChecked();
};

template <>
struct VornKindTable<VornMsgAckQueue> {
  using K = VornMsgAckQueue;
  // Two single bytes at 24 and 25 put ValidCode at the unaligned offset 26; its four bytes end at
  // 30, which is 16 + 14.
  static constexpr std::array kOwn{
      Number<&K::queuePos>(24, "QueuePos", kReadChecked, kPackedNonNegative),
      Number<&K::queueLen>(25, "QueueLen", kReadChecked, kPackedNonNegative),
      Number<&K::validCode>(26, "ValidCode", kReadSigned),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(kTextNonNegative), kOwn);
  static constexpr VornKindRules kRules = VornKindRules::Answer("AckQueue", VORN_MSG_ACK_QUEUE)
                                              .Exactly(VORN_HEAD_MSG_SIZE + 14, "消息长度不对，解包成AckQueueMsg失败")
                                              .SizeChecked();
};

template struct VornPackedKind<VornMsgReqQueue>;
template struct VornPackedKind<VornMsgAckQueue>;

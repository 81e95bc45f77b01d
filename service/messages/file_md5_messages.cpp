#include "service/messages/file_md5_messages.h"

#include "service/messages/packed_kind_conversions.h"

namespace {
using R = VornTextRead;
}  // namespace

template <>
struct VornKindTable<VornMsgReqFileMd5> {
  using K = VornMsgReqFileMd5;
  static constexpr auto kFields = PeerFields<K>(kPackedNonNegative | kTextNonNegative,  //
                                                Number<&K::sid>(24, "SID", R::kSigned),
                                                Text<&K::path>(VornWire::kRestText, "Path"));
  static constexpr VornKindRules kRules{.name = "ReqFileMd5",
                                        .type = VORN_MSG_REQ_FILE_MD5,
                                        .text = VornTextForm::kRequest,
                                        .length = VornLengthCheck::kAtLeast,
                                        .lengthBytes = 28,
                                        .lengthLine = "ReqFileMd5消息长度不够",
                                        .size = VornSizeCheck::kSilent};

  // The body size becomes what the path, cut at a zero byte, makes.
  static void AfterUnPack(K& kind, size_t) {
    kind.m_head.m_size = static_cast<uint16_t>(FieldsBodySize<K>(kind, kFields, VORN_HEAD_MSG_SIZE));
  }
};

// The digest text must have exactly 32 characters.
template <>
struct VornKindTable<VornMsgAckFileMd5> {
  using K = VornMsgAckFileMd5;
  static constexpr auto kFields =
      PeerFields<K>(kPackedNonNegative,  //
                    Number<&K::sid>(24, "SID", R::kSigned, kPackedNonNegative | kTextNonNegative),
                    Text<&K::path>(VornWire::kRestText, "Path"),
                    Text<&K::fileMd5>(VornWire::kFixedText, "FileMd5", 28, K::kDigestField));
  static constexpr VornKindRules kRules{.name = "AckFileMd5",
                                        .type = VORN_MSG_ACK_FILE_MD5,
                                        .text = VornTextForm::kAnswer,
                                        .length = VornLengthCheck::kAtLeast,
                                        .lengthBytes = 60,
                                        .lengthLine = "AckFileMd5Msg消息长度不够",
                                        .size = VornSizeCheck::kSilent};
};

template struct VornPackedKind<VornMsgReqFileMd5>;
template struct VornPackedKind<VornMsgAckFileMd5>;

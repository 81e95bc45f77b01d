#include "service/messages/file_md5_messages.h"

#include "service/messages/packed_kind_conversions.h"

template <>
struct VornKindTable<VornMsgReqFileMd5> {
  using K = VornMsgReqFileMd5;
  static constexpr std::array kOwn{
      Number<&K::sid>(24, "SID", kReadSigned),
      Text<&K::path>(VornWire::kRestText, "Path"),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(kPackedNonNegative | kTextNonNegative), kOwn);
  static constexpr VornKindRules kRules =
      VornKindRules::Request("ReqFileMd5", VORN_MSG_REQ_FILE_MD5).AtLeast(28, "ReqFileMd5消息长度不够").SizeChecked();

  // The body size becomes what the path, cut at a zero byte, makes.
  static void AfterUnPack(K& kind, size_t) {
    kind.m_head.m_size = static_cast<uint16_t>(FieldsBodySize<K>(kind, kFields, VORN_HEAD_MSG_SIZE));
  }
};

// The digest text must have exactly 32 characters, or none: the answer for a path that is not
// shared or a file that cannot be read carries the empty digest (32 zero bytes when packed).
template <>
struct VornKindTable<VornMsgAckFileMd5> {
  using K = VornMsgAckFileMd5;
  static constexpr std::array kOwn{
      Number<&K::sid>(24, "SID", kReadSigned, kPackedNonNegative | kTextNonNegative),
      Text<&K::path>(VornWire::kRestText, "Path"),
      Text<&K::fileMd5>(VornWire::kFixedText, "FileMd5", 28, K::kDigestField, kEmptyFits),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(kPackedNonNegative), kOwn);
  static constexpr VornKindRules kRules =
      VornKindRules::Answer("AckFileMd5", VORN_MSG_ACK_FILE_MD5).AtLeast(60, "AckFileMd5Msg消息长度不够").SizeChecked();
};

template struct VornPackedKind<VornMsgReqFileMd5>;
template struct VornPackedKind<VornMsgAckFileMd5>;

#include "service/messages/directory_messages.h"

#include "common/log.h"
#include "common/tagged_text.h"
#include "service/messages/packed_kind_conversions.h"

// The receiver needs a path of at least one byte; Recursive reads as 1 for any other number than 0.
template <>
struct VornKindTable<VornMsgReqDir> {
  using K = VornMsgReqDir;
  static constexpr std::array kOwn{
      Number<&K::sid>(24, "SID", kReadSigned, kTextNonNegative),
      Text<&K::path>(VornWire::kRestText, "Path"),
      Number<&K::recursive>(28, "Recursive", kReadFlag),
  };
  static constexpr auto kFields = JoinFields(PeerFields<K>(kTextNonNegative), kOwn);
  static constexpr VornKindRules kRules =
      VornKindRules::Request("ReqDir", VORN_MSG_REQ_DIR).AtLeast(30, "reqdirmsg长度不够").SizeChecked();
};

// This kind names its sender in UID, not FromUID, reads ReqNo unsigned and checks no sign; its
// text must say MsgTp "AckDir". The two paths travel with their lengths before them.
template <>
struct VornKindTable<VornMsgAckDirecotry> {
  using K = VornMsgAckDirecotry;
  static constexpr std::array kFields{
      Number<&K::m_head, &VornMsgHead::src>(kNoOffset, "UID", kReadUnsigned, kNotWritten),
      Number<&K::m_head, &VornMsgHead::des>(kNoOffset, "ToUID", kReadUnsigned, kNotWritten),
      Number<&K::reqNo>(16, "ReqNo", kReadUnsigned, kNotWritten),
      Number<&K::tm>(20, "Tm", kReadTime, kNotWritten),
      Number<&K::sid>(24, "SID", kReadUnsigned),
      Number<&K::recursive>(28, "Recursive", kReadChecked),
      Text<&K::localPath>(VornWire::kCountedText, "LocalPath"),
      Text<&K::path>(VornWire::kCountedText, "Path"),
      Number<&K::total>(29, "Total", kReadChecked),
      Text<&K::dirList>(VornWire::kRestText, "DirList"),
  };
  static constexpr VornKindRules kRules =
      VornKindRules::Answer("AckDir", VORN_MSG_ACK_DIR)
          .ReportedBody("消息长度不够，解包成AckDirecotryMsg对象失败", "解包出AckDirecotryMsg消息的类型错误")
          .Compressed()
          .PackRefusal(VornPackCheck::kLine, "something wrong with the VornMsgAckDirecotry object's size");

  static bool AcceptsText(const std::string& text) {
    if (svcxml::XmlGetValue(text, "MsgTp") == "AckDir") return true;
    LogLine("The xml error,UnPackXML VornMsgAckDirecotry failed ");
    return false;
  }
};

template struct VornPackedKind<VornMsgReqDir>;
template struct VornPackedKind<VornMsgAckDirecotry>;

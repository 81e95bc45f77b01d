#include "service/messages/directory_messages.h"

#include "common/log.h"
#include "common/tagged_text.h"
#include "service/messages/packed_kind_conversions.h"

namespace {
using R = VornTextRead;
}  // namespace

// The receiver needs a path of at least one byte; Recursive reads as 1 for any other number than 0.
template <>
struct VornKindTable<VornMsgReqDir> {
  using K = VornMsgReqDir;
  static constexpr auto kFields = PeerFields<K>(kTextNonNegative,  //
                                                Number<&K::sid>(24, "SID", R::kSigned, kTextNonNegative),
                                                Text<&K::path>(VornWire::kRestText, "Path"),
                                                Number<&K::recursive>(28, "Recursive", R::kFlag));
  static constexpr VornKindRules kRules{.name = "ReqDir",
                                        .type = VORN_MSG_REQ_DIR,
                                        .text = VornTextForm::kRequest,
                                        .length = VornLengthCheck::kAtLeast,
                                        .lengthBytes = 30,
                                        .lengthLine = "reqdirmsg长度不够",
                                        .size = VornSizeCheck::kSilent};
};

// This kind names its sender in UID, not FromUID, reads ReqNo unsigned and checks no sign; its
// text must say MsgTp "AckDir". The two paths travel with their lengths before them.
template <>
struct VornKindTable<VornMsgAckDirecotry> {
  using K = VornMsgAckDirecotry;
  static constexpr std::array kFields{
      Number<&K::m_head, &VornMsgHead::src>(kNoOffset, "UID", R::kUnsigned, kReadOnly),
      Number<&K::m_head, &VornMsgHead::des>(kNoOffset, "ToUID", R::kUnsigned, kReadOnly),
      Number<&K::reqNo>(16, "ReqNo", R::kUnsigned, kReadOnly),
      Number<&K::tm>(20, "Tm", R::kTime, kReadOnly),
      Number<&K::sid>(24, "SID", R::kUnsigned),
      Number<&K::recursive>(28, "Recursive", R::kChecked),
      Text<&K::localPath>(VornWire::kCountedText, "LocalPath"),
      Text<&K::path>(VornWire::kCountedText, "Path"),
      Number<&K::total>(29, "Total", R::kChecked),
      Text<&K::dirList>(VornWire::kRestText, "DirList"),
  };
  static constexpr VornKindRules kRules{.name = "AckDir",
                                        .type = VORN_MSG_ACK_DIR,
                                        .text = VornTextForm::kAnswer,
                                        .length = VornLengthCheck::kReportedBody,
                                        .lengthLine = "消息长度不够，解包成AckDirecotryMsg对象失败",
                                        .typeLine = "解包出AckDirecotryMsg消息的类型错误",
                                        .compressible = true,
                                        .pack = VornPackCheck::kLine,
                                        .packLine = "something wrong with the VornMsgAckDirecotry object's size"};

  static bool AcceptsText(const std::string& text) {
    if (svcxml::XmlGetValue(text, "MsgTp") == "AckDir") return true;
    LogLine("The xml error,UnPackXML VornMsgAckDirecotry failed ");
    return false;
  }
};

template struct VornPackedKind<VornMsgReqDir>;
template struct VornPackedKind<VornMsgAckDirecotry>;

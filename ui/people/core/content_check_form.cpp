/*
 * Judges the console's input without touching any window: each check returns the first problem
 * found, with its message and field, or acceptance. The texts are tested for presence, and the
 * type also for length; none is converted to a number here.
 */
#include "ui/people/core/content_check_form.h"

#include "common/gbk_text.h"

namespace {

ConsoleCheck Refuse(const std::string& message, ConsoleField field) { return {false, message, field}; }
const ConsoleCheck kAccepted{true, {}, ConsoleField::None};

}  // namespace

// The order of the tests decides which message appears: with days and reason both empty, only days
// is reported. The type's length is tested last, so "12" is refused only once the rest is filled
// in.
ConsoleCheck CheckPunish(const PunishForm& form) {
  if (form.uid.empty()) return Refuse(GBK(" 请输入被封禁者的UID "), ConsoleField::PunishUid);
  if (form.days.empty()) return Refuse(GBK(" 请输入封禁天数 "), ConsoleField::Days);
  if (form.reason.empty()) return Refuse(GBK(" 请输入封禁原因 "), ConsoleField::Reason);
  if (form.type.empty()) return Refuse(GBK(" 请输入封禁类型,一位整数"), ConsoleField::Type);
  // Lengths are bytes of GBK, as everywhere in the checks.
  if (form.type.size() > 1) return Refuse(GBK("封禁类型只能为一位整数"), ConsoleField::Type);
  return kAccepted;
}

ConsoleCheck CheckUnpunish(const std::string& uid) {
  if (uid.empty()) return Refuse(GBK(" 请输入待解封的UID "), ConsoleField::UnpunishUid);
  return kAccepted;
}

ConsoleCheck CheckSeedCommand(const std::string& seedNumber, const std::string& publisher) {
  if (seedNumber.empty()) return Refuse(GBK(" 请输入种子号 "), ConsoleField::SeedNumber);
  if (publisher.empty()) return Refuse(GBK(" 请输入发布者的UID "), ConsoleField::Publisher);
  return kAccepted;
}

// handed tells whether the bridge took the request, so the success texts say only that it was
// sent.
ConsoleMessage SeedCommandMessage(SeedCommand command, bool handed) {
  if (!handed) {
    return {GBK("抱歉"), command == SeedCommand::MakeHot ? GBK("操作失败！") : GBK("无法删除种子，请稍候再试")};
  }
  return {GBK("已发送"), command == SeedCommand::MakeHot ? GBK("已向服务器发出将该种子置为热点的请求")
                                                         : GBK("已向服务器发出删除该种子的请求")};
}

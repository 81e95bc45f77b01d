/*
 * Builds display texts from the points and the status passed in; only HeartbeatServerOf reads a
 * file, to supply the server name that PersonalStatusText shows.
 */
#include "ui/people/core/wealth_text.h"

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "ui/core/file_helpers.h"
#include "ui/core/number_text.h"
#include "ui/core/user_names.h"

using namespace uixml;

namespace {

constexpr uint32_t kYi = 100000000;
constexpr uint32_t kWan = 10000;

}  // namespace

// Takes off the larger unit first and carries the remainder down. A unit with no share is skipped
// without padding, and the last remainder is written even when it is 0, so 20,000 gives "2万0".
std::string WealthText(uint32_t account) {
  std::string text;
  uint32_t rest = account;
  if (account >= kYi) {
    text += std::to_string(account / kYi) + GBK("亿");
    rest = account % kYi;
  }
  if (rest >= kWan) {
    text += std::to_string(rest / kWan) + GBK("万");
    rest %= kWan;
  }
  return text + std::to_string(rest);
}

std::string WealthMessage(uint32_t account) {
  // 0 is taken to mean that no data has arrived yet, so a real balance of 0 gets this text too.
  if (account == 0) return GBK("对不起，您还没从服务器获取到您的财富数据");
  return GBK("恭喜您！您的家产已达") + "\n    " + WealthText(account) + GBK("vorn元");
}

std::string PersonalStatusText(const SelfStatusInfo& status, const std::string& heartServer) {
  return GBK("您的Vorn ID号\n") + LongToString(static_cast<int32_t>(status.uid.value())) + GBK("\n\n您的昵称\n") +
         status.nickname + GBK("\n\n您的级别\n") + GetLevelName(status.level) + GBK("\n\n您的财富\n") +
         WealthText(status.account) + GBK(" vorn元") + GBK("\n\n您来自\n") + status.ip + GBK("\n\n您目前的登录方式\n") +
         (heartServer.empty() ? GBK("未知心跳") : heartServer);
}

// An absent element and an empty one both give "", which PersonalStatusText shows as "未知心跳".
std::string HeartbeatServerOf(const std::string& programDir) {
  const std::string config = ReadTextFileLines(platform::JoinPath(programDir, "config.xml"));
  return XmlFindElement(config, "HeartSvr") ? XmlGetValue(config, "HeartSvr") : std::string();
}

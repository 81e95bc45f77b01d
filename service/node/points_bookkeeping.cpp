// Points bookkeeping: every change is converted with the rate table, written to "account.txt",
// added to the sum the user server does not know yet, and that sum is registered with the user
// server at most every 300 seconds.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/foundation/installed_version.h"
#include "service/node/m_peer2_user_svr.h"
#include "service/node/user_svr_link.h"

using namespace svcxml;

namespace {

constexpr int64_t kUploadPeriodSeconds = 300;
constexpr int64_t kSumLimit = std::numeric_limits<int32_t>::max();

// Appends one line to "account.txt" in the program folder. The file keeps the text-mode form
// the user-interface program reads: every line feed is written as CR LF.
void AppendAccountLine(const std::string& line) {
  FILE* file = platform::OpenFile(GetProgramDir() + "account.txt", "ab");
  if (!file) return;
  std::string bytes;
  for (char c : line) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// The leading decimal digits of a signed number text; 0 when there are none.
int32_t LeadingNumber(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kSumLimit) value = kSumLimit;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// A sum within what "Money" can carry as a magnitude.
int32_t Bounded(int64_t sum) { return static_cast<int32_t>(std::clamp<int64_t>(sum, -kSumLimit, kSumLimit)); }

// The set-aside sums: "uid:sum" items joined by ","; items that do not read are dropped.
std::map<uint32_t, int32_t> ReadSetAside(const std::string& text) {
  std::map<uint32_t, int32_t> sums;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    start = end + 1;
    const size_t colon = item.find(':');
    if (colon == 0 || colon == std::string::npos || colon + 1 == item.size()) continue;
    const uint32_t uid = StringToUInt(item.substr(0, colon));
    const std::string amount = item.substr(colon + 1);
    if (uid == 0 || amount.find_first_not_of("-0123456789") != std::string::npos) continue;
    if (const int32_t sum = LeadingNumber(amount); sum != 0) sums[uid] = sum;
  }
  return sums;
}

std::string SetAsideText(const std::map<uint32_t, int32_t>& sums) {
  std::string text;
  for (const auto& [uid, sum] : sums) {
    if (sum == 0) continue;
    if (!text.empty()) text += ',';
    text += UIntToString(uid) + ":" + std::to_string(sum);
  }
  return text;
}

}  // namespace

int32_t MPeer2UserSvr::ConvertPoints(int32_t change) {
  // Earnings above what 32 bits hold are capped rather than overflowing.
  if (change >= 0)
    return change * 1.5 >= kSumLimit ? static_cast<int32_t>(kSumLimit) : static_cast<int32_t>(change * 1.5);
  const double m = -static_cast<double>(change);
  double v = 0;
  if (m < 100)
    v = m;
  else if (m < 400)
    v = (m - 100) * 0.7 + 100;
  else if (m < 800)
    v = (m - 400) * 0.4 + 310;
  else
    v = (m - 800) * 0.1 + 470;
  return static_cast<int32_t>(v);
}

int32_t MPeer2UserSvr::UnregisteredSum() {
  std::lock_guard<std::mutex> guard(pointsLock_);
  return unregisteredSum_;
}

uint32_t MPeer2UserSvr::SumOwner() {
  std::lock_guard<std::mutex> guard(pointsLock_);
  return sumOwner_;
}

void MPeer2UserSvr::StorePending() {
  config_.SetInt(kPendingPointsKey, unregisteredSum_);
  config_.SetInt(kPendingOwnerKey, static_cast<int32_t>(sumOwner_));
}

void MPeer2UserSvr::FollowAccount(uint32_t uid) {
  if (uid == 0 || uid == sumOwner_) return;
  std::map<uint32_t, int32_t> aside = ReadSetAside(config_.GetString(kSetAsideKey));
  int64_t carried = 0;
  if (sumOwner_ == 0) {
    carried = unregisteredSum_;  // earned before any user was known: nobody else's
  } else if (unregisteredSum_ != 0) {
    LogPrintf("%d points of user %u are not registered yet; they stay with that user", unregisteredSum_, sumOwner_);
    aside[sumOwner_] = Bounded(static_cast<int64_t>(aside[sumOwner_]) + unregisteredSum_);
  }
  const auto mine = aside.find(uid);
  if (mine != aside.end()) {
    carried += mine->second;
    aside.erase(mine);
  }
  unregisteredSum_ = Bounded(carried);
  sumOwner_ = uid;
  config_.SetString(kSetAsideKey, SetAsideText(aside));
  StorePending();
}

void MPeer2UserSvr::ChgAccount(int32_t change, const std::string& reason, bool force) {
  std::lock_guard<std::mutex> guard(pointsLock_);
  // The points are the account's the node runs as now.
  FollowAccount(identity_.GetMyUid());
  const int32_t points = ConvertPoints(change);
  if (unregisteredSum_ == 0 && points == 0) return;
  const bool increase = change >= 0;
  if (!reason.empty()) {
    // "已登记积点%d\t未登记积点量%d\t积点增加%d\t原因:%s\t时间:%s" (积点减少 for a decrease), the
    // time in the ctime form with its line feed.
    AppendAccountLine(GBK("已登记积点") + std::to_string(config_.GetInt("CurrentAccount")) + "\t" +
                      GBK("未登记积点量") + std::to_string(unregisteredSum_) + "\t" +
                      (increase ? GBK("积点增加") : GBK("积点减少")) + std::to_string(points) + "\t" + GBK("原因:") +
                      reason + "\t" + GBK("时间:") + FormatCTimeText(clock_.WallSeconds()) + "\n");
  }
  const int32_t sum =
      Bounded(static_cast<int64_t>(unregisteredSum_) + (increase ? points : -static_cast<int64_t>(points)));
  if (sum != unregisteredSum_) {
    unregisteredSum_ = sum;
    StorePending();
  }

  const int64_t now = clock_.WallSeconds();
  if (!force && now - lastUploadAttempt_ < kUploadPeriodSeconds) return;
  lastUploadAttempt_ = now;
  if (unregisteredSum_ == 0) return;

  const int32_t magnitude = unregisteredSum_ < 0 ? -unregisteredSum_ : unregisteredSum_;
  const uint32_t sign = unregisteredSum_ > 0 ? 1 : 0;
  LogPrintf("Money Upload %d", magnitude);
  keyTime_ = static_cast<uint32_t>(config_.GetInt("LastAccountAddTime"));
  const std::string keyText = UIntToString(keyTime_);
  const uint32_t check = identity_.GetMyUid() + static_cast<uint32_t>(magnitude) + sign;
  std::string request = XmlMakeElement("Cmd", "ChgAccount") + XmlMakeElement("Card", config_.GetString("Card")) +
                        XmlMakeElement("Version", InstalledVersion()) +
                        XmlMakeElement("Serial", UIntToString(ScrambleWordWithTextKey(check, keyText))) +
                        XmlMakeElement("Money", std::to_string(magnitude));
  if (sign == 1) request += XmlMakeElement("Svr", "");

  std::string answer;
  const UserSvrOutcome outcome = ExchangeWithUserServer(request, answer);
  if (outcome == UserSvrOutcome::kNoConnection) {
    LogPrintf("%s", GBK("无法连接用户服务器!").c_str());
    return;
  }
  if (outcome == UserSvrOutcome::kNoAnswer) return;
  if (XmlFindElement(answer, "Err")) {
    directory_.LoginUserServer();
    AppendAccountLine(GBK("LOG:登记失败") + std::to_string(unregisteredSum_) + GBK("  原因:") +
                      XmlGetValue(answer, "Err") + "\r\n");
    return;
  }
  AppendAccountLine(GBK("LOG:登记成功") + std::to_string(unregisteredSum_) + "\r\n");
  unregisteredSum_ = 0;
  StorePending();
  keyTime_ = ScrambleWordWithTextKey(StringToUInt(XmlGetValue(answer, "LastTime")), keyText);
  config_.SetString("LastAccountAddTime", UIntToString(keyTime_));
  const int32_t account = LeadingNumber(XmlGetValue(answer, "Account"));
  SignedCard card = identity_.GetCard();
  card.SetPoints(static_cast<uint32_t>(account));
  identity_.SetCard(card);
  config_.SetInt("CurrentAccount", account);
}

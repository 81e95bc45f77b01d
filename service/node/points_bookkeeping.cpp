// Points bookkeeping: every change is converted with the rate table, written to "account.txt",
// added to the sum the user server does not know yet, and that sum is registered with the user
// server at most every 300 seconds.

#include <cstdio>
#include <ctime>
#include <limits>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/file_system.h"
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

}  // namespace

int32_t MPeer2UserSvr::ConvertPoints(int32_t change) {
  // Earnings above what 32 bits hold are capped rather than overflowing.
  if (change >= 0) return change * 1.5 >= kSumLimit ? static_cast<int32_t>(kSumLimit) : static_cast<int32_t>(change * 1.5);
  const double m = -static_cast<double>(change);
  double v = 0;
  if (m < 100) v = m;
  else if (m < 400) v = (m - 100) * 0.7 + 100;
  else if (m < 800) v = (m - 400) * 0.4 + 310;
  else v = (m - 800) * 0.1 + 470;
  return static_cast<int32_t>(v);
}

int32_t MPeer2UserSvr::UnregisteredSum() {
  std::lock_guard<std::mutex> guard(pointsLock_);
  return unregisteredSum_;
}

void MPeer2UserSvr::ChgAccount(int32_t change, const std::string& reason, bool force) {
  std::lock_guard<std::mutex> guard(pointsLock_);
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
  // The sum stays within what "Money" can carry as a magnitude.
  int64_t sum = static_cast<int64_t>(unregisteredSum_) + (increase ? points : -static_cast<int64_t>(points));
  if (sum > kSumLimit) sum = kSumLimit;
  if (sum < -kSumLimit) sum = -kSumLimit;
  if (sum != unregisteredSum_) {
    unregisteredSum_ = static_cast<int32_t>(sum);
    config_.SetInt(kPendingPointsKey, unregisteredSum_);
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
                        XmlMakeElement("Version", config_.GetString("Version")) +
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
  config_.SetInt(kPendingPointsKey, 0);
  keyTime_ = ScrambleWordWithTextKey(StringToUInt(XmlGetValue(answer, "LastTime")), keyText);
  config_.SetString("LastAccountAddTime", UIntToString(keyTime_));
  const int32_t account = LeadingNumber(XmlGetValue(answer, "Account"));
  SignedCard card = identity_.GetCard();
  card.SetPoints(static_cast<uint32_t>(account));
  identity_.SetCard(card);
  config_.SetInt("CurrentAccount", account);
}

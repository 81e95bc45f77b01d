/*
 * Converts message parameters to typed values and addresses to parameters. No type travels with a
 * parameter, so sender and reader must agree on it through the message.
 */
#include "ui/link/message_payloads.h"

namespace {

template <class Record>
const Record& RecordOf(platform::LPARAM lParam) {
  // One empty record per type lives on after the call, so the reference returned for a zero
  // parameter stays valid.
  static const Record empty{};
  return lParam == 0 ? empty : *reinterpret_cast<const Record*>(lParam);
}

}  // namespace

uint32_t SidOf(platform::WPARAM wParam) { return wParam == 0 ? 0 : *reinterpret_cast<const uint32_t*>(wParam); }

const std::string& ReplyTextOf(platform::LPARAM lParam) { return RecordOf<std::string>(lParam); }

bool FlagOf(platform::LPARAM lParam) { return lParam != 0 && *reinterpret_cast<const unsigned char*>(lParam) != 0; }

const RegisterReply& RegisterReplyOf(platform::LPARAM lParam) { return RecordOf<RegisterReply>(lParam); }

const LoginReply& LoginReplyOf(platform::LPARAM lParam) { return RecordOf<LoginReply>(lParam); }

const std::vector<UserInfoItem>& UserInfoListOf(platform::LPARAM lParam) {
  return RecordOf<std::vector<UserInfoItem>>(lParam);
}

// The argument must be a variable that outlives the send; a temporary would leave a dead address
// behind.
platform::WPARAM SidParam(const uint32_t& sid) { return reinterpret_cast<platform::WPARAM>(&sid); }

platform::LPARAM PayloadParam(const void* payload) { return reinterpret_cast<platform::LPARAM>(payload); }

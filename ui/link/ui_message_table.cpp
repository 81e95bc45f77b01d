/*
 * Joins the names from the message macros with the payload rows written here into one constant
 * table, at compile time. The table object then registers each name with the system and keeps the
 * resulting numbers under the same index, so one enumerator value leads to the name, the payload
 * form and the number. Find goes the other way, from a received number back to the enumerator.
 */
#include "ui/link/ui_message_table.h"

#include <iterator>

namespace {

constexpr PayloadForm kNone = PayloadForm::None;
constexpr PayloadForm kText = PayloadForm::ReplyText;
constexpr PayloadForm kFlag = PayloadForm::Flag;
constexpr PayloadForm kRecord = PayloadForm::Record;

// What each message carries, in the order of UiMessage.
struct Carries {
  // Serves only to check the row's position in MakeMessages; the finished table does not carry it.
  UiMessage message;
  bool sid;
  PayloadForm payload;
};

constexpr Carries kCarries[] = {
    {UiMessage::AckDescribe, true, kText},
    {UiMessage::AckFriend, true, kText},
    {UiMessage::AckFileMd5, true, kText},
    {UiMessage::ListDir, true, kText},
    {UiMessage::Chat, false, kText},
    {UiMessage::BeAddedFriend, false, kText},
    {UiMessage::NewVersion, true, kText},
    {UiMessage::FindGoodSite, true, kText},
    {UiMessage::FindManagerSite, true, kText},
    {UiMessage::FindPublicIPUser, true, kText},
    {UiMessage::FindNeighbor, true, kText},
    {UiMessage::FindUsers, true, kText},
    {UiMessage::RequestUserAddr, true, kText},
    {UiMessage::RequestUserInfo, true, kText},
    {UiMessage::Punish, false, kText},
    {UiMessage::UnPunish, false, kText},
    {UiMessage::FindUser, false, kText},
    {UiMessage::GetPassword, false, kText},
    {UiMessage::GetQuestion, false, kText},
    {UiMessage::UpdateQA, false, kFlag},
    {UiMessage::ChgName, false, kFlag},
    {UiMessage::ChgPwd, false, kFlag},
    {UiMessage::Register, false, kRecord},
    {UiMessage::Login, false, kRecord},
    {UiMessage::NewSeed, false, kText},
    {UiMessage::DeleteSeed, false, kNone},
    {UiMessage::AddURL, false, kNone},
    {UiMessage::DelURL, false, kNone},
    {UiMessage::MoveHot, false, kNone},
    {UiMessage::GetURL, false, kNone},
    {UiMessage::GetDownloadState, false, kText},
    {UiMessage::GetFtpStatus, false, kText},
    {UiMessage::GetQueueStatus, false, kText},
    {UiMessage::GetSelfStatus, false, kText},
    {UiMessage::StateList, false, kRecord},
    {UiMessage::TaskOver, false, kText},
    {UiMessage::StopDownload, true, kText},
    {UiMessage::StopService, false, kNone},
    {UiMessage::SetRoot, false, kFlag},
    {UiMessage::AddSharePath, false, kFlag},
    {UiMessage::RemoveSharePath, false, kText},
    {UiMessage::AddFriend, true, kText},
    {UiMessage::DelFriend, true, kText},
    {UiMessage::GetFriendDesc, false, kText},
    {UiMessage::ErrCmd, false, kText},
    {UiMessage::SockError, false, kNone},
    {UiMessage::SettingReply, false, kText},
    {UiMessage::CustomProtocol, false, kNone},
    {UiMessage::OnServerBrocastMsg, false, kText},
    {UiMessage::OnOtherUserMsg, false, kText},
    {UiMessage::OnGetUserInfo, false, kRecord},
    {UiMessage::OnRecvDirList, false, kText},
    {UiMessage::OnShowDirList, false, kText},
    {UiMessage::ShowDownloadPage, false, kNone},
    {UiMessage::OnFinishMd5Search, false, kNone},
    {UiMessage::ShowMd5SearchResult, false, kNone},
    {UiMessage::ShowSearchResult, false, kNone},
    {UiMessage::OnShowText, false, kNone},
};
// The array takes its length from its rows, so the length has to be checked separately.
// MakeMessages reads just the first kUiMessageCount rows and would pass over an extra one at the
// end.
static_assert(std::size(kCarries) == kUiMessageCount);

// Expands the same two macros in the same order as UiMessage does, so that a name's index equals
// its enumerator's value. Changing the macro order in one place alone would pair names with the
// wrong messages.
constexpr const char* kNames[] = {
#define VORN_UI_MESSAGE_NAME(enumerator, name) name,
    VORN_PROGRAM_COMMON_MESSAGES(VORN_UI_MESSAGE_NAME) VORN_PROGRAM_OWN_MESSAGES(VORN_UI_MESSAGE_NAME)
#undef VORN_UI_MESSAGE_NAME
};

// The result initialises a constexpr array, so the loop runs in the compiler, where reaching the
// throw is an error rather than an exception.
constexpr std::array<UiMessageInfo, kUiMessageCount> MakeMessages() {
  std::array<UiMessageInfo, kUiMessageCount> messages{};
  for (size_t i = 0; i < kUiMessageCount; ++i) {
    // A row out of its place does not compile.
    if (kCarries[i].message != static_cast<UiMessage>(i)) throw "kCarries is out of the order of UiMessage";
    messages[i] = UiMessageInfo{kNames[i], kCarries[i].sid, kCarries[i].payload};
  }
  return messages;
}

constexpr std::array<UiMessageInfo, kUiMessageCount> kMessages = MakeMessages();

}  // namespace

// There is no range check: the message must be a real enumerator, since UiMessage::Count would
// index one past the end. The reference stays valid for the whole run.
const UiMessageInfo& GetUiMessageInfo(UiMessage message) { return kMessages[static_cast<size_t>(message)]; }

// A registration that fails gives 0, which is stored like any other number.
UiMessageTable::UiMessageTable() {
  for (size_t i = 0; i < kUiMessageCount; ++i) ids_[i] = platform::RegisterWindowMessageA(kMessages[i].name);
}

std::optional<UiMessage> UiMessageTable::Find(platform::UINT id) const {
  // A failed registration leaves 0 in ids_; without this test, number 0 would be taken for the
  // first message that failed to register.
  if (id == 0) return std::nullopt;
  for (size_t i = 0; i < kUiMessageCount; ++i) {
    if (ids_[i] == id) return static_cast<UiMessage>(i);
  }
  return std::nullopt;
}

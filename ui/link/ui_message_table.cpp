#include "ui/link/ui_message_table.h"

#include "common/window_message_names.h"

namespace {

constexpr PayloadForm kNone = PayloadForm::None;
constexpr PayloadForm kText = PayloadForm::ReplyText;
constexpr PayloadForm kFlag = PayloadForm::Flag;
constexpr PayloadForm kRecord = PayloadForm::Record;

constexpr std::array<UiMessageInfo, kUiMessageCount> kMessages = {{
    {msgname::kAckDescribe, true, kText},
    {msgname::kAckFriend, true, kText},
    {msgname::kAckFileMd5, true, kText},
    {msgname::kListDir, true, kText},
    {msgname::kChat, false, kText},
    {msgname::kBeAddedFriend, false, kText},
    {msgname::kNewVersion, true, kText},
    {msgname::kFindGoodSite, true, kText},
    {msgname::kFindManagerSite, true, kText},
    {msgname::kFindPublicIpUser, true, kText},
    {msgname::kFindNeighbor, true, kText},
    {msgname::kFindUsers, true, kText},
    {msgname::kRequestUserAddr, true, kText},
    {msgname::kRequestUserInfo, true, kText},
    {msgname::kPunish, false, kText},
    {msgname::kUnPunish, false, kText},
    {msgname::kFindUser, false, kText},
    {msgname::kGetPassword, false, kText},
    {msgname::kGetQuestion, false, kText},
    {msgname::kUpdateQa, false, kFlag},
    {msgname::kChgName, false, kFlag},
    {msgname::kChgPwd, false, kFlag},
    {msgname::kRegister, false, kRecord},
    {msgname::kLogin, false, kRecord},
    {msgname::kNewSeed, false, kText},
    {msgname::kDeleteSeed, false, kNone},
    {msgname::kAddUrl, false, kNone},
    {msgname::kDelUrl, false, kNone},
    {msgname::kMoveHot, false, kNone},
    {msgname::kGetUrl, false, kNone},
    {msgname::kGetDownloadState, false, kText},
    {msgname::kGetFtpStatus, false, kText},
    {msgname::kGetQueueStatus, false, kText},
    {msgname::kGetSelfStatus, false, kText},
    {msgname::kStateList, false, kRecord},
    {msgname::kTaskOver, false, kText},
    {msgname::kStopDownload, true, kText},
    {msgname::kStopService, false, kNone},
    {msgname::kSetRoot, false, kFlag},
    {msgname::kAddSharePath, false, kFlag},
    {msgname::kRemoveSharePath, false, kText},
    {msgname::kAddFriend, true, kText},
    {msgname::kDelFriend, true, kText},
    {msgname::kGetFriendDesc, false, kText},
    {msgname::kErrCmd, false, kText},
    {msgname::kSockError, false, kNone},
    {msgname::kSettingReply, false, kText},
    {"CustomProtocol", false, kNone},
    {msgname::kOnServerBrocastMsg, false, kText},
    {msgname::kOnOtherUserMsg, false, kText},
    {"OnGetUserInfo", false, kRecord},
    {"OnRecvDirList", false, kText},
    {"OnShowDirList", false, kText},
    {"ShowDownloadPage", false, kNone},
    {"OnFinishMd5Search", false, kNone},
    {"ShowMd5SearchResult", false, kNone},
    {"ShowSearchResult", false, kNone},
    {"OnShowText", false, kNone},
}};

}  // namespace

const UiMessageInfo& GetUiMessageInfo(UiMessage message) { return kMessages[static_cast<size_t>(message)]; }

UiMessageTable::UiMessageTable() {
  for (size_t i = 0; i < kUiMessageCount; ++i) ids_[i] = platform::RegisterWindowMessageA(kMessages[i].name);
}

std::optional<UiMessage> UiMessageTable::Find(platform::UINT id) const {
  if (id == 0) return std::nullopt;
  for (size_t i = 0; i < kUiMessageCount; ++i) {
    if (ids_[i] == id) return static_cast<UiMessage>(i);
  }
  return std::nullopt;
}

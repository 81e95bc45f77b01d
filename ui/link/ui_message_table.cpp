#include "ui/link/ui_message_table.h"

namespace {

constexpr PayloadForm kNone = PayloadForm::None;
constexpr PayloadForm kText = PayloadForm::ReplyText;
constexpr PayloadForm kFlag = PayloadForm::Flag;
constexpr PayloadForm kRecord = PayloadForm::Record;

constexpr std::array<UiMessageInfo, kUiMessageCount> kMessages = {{
    {"AckDescribe", true, kText},
    {"AckFriend", true, kText},
    {"AckFileMd5", true, kText},
    {"ListDir", true, kText},
    {"Chat", false, kText},
    {"BeAddedFriend", false, kText},
    {"WM_NewVersion", true, kText},
    {"FindGoodSite", true, kText},
    {"FindManagerSite", true, kText},
    {"FindPublicIPUser", true, kText},
    {"FindNeighbor", true, kText},
    {"FindUsers", true, kText},
    {"RequestUserAddr", true, kText},
    {"RequestUserInfo", true, kText},
    {"Punish", false, kText},
    {"UnPunish", false, kText},
    {"FindUser", false, kText},
    {"GetPassword", false, kText},
    {"GetQuestion", false, kText},
    {"UpdateQA", false, kFlag},
    {"ChgName", false, kFlag},
    {"ChgPwd", false, kFlag},
    {"Register", false, kRecord},
    {"Login", false, kRecord},
    {"NewSeed", false, kNone},
    {"DeleteSeed", false, kNone},
    {"AddURL", false, kNone},
    {"DelURL", false, kNone},
    {"MoveHot", false, kNone},
    {"GetURL", false, kNone},
    {"GetDownloadState", false, kText},
    {"GetFtpStatus", false, kText},
    {"GetQueueStatus", false, kText},
    {"GetSelfStatus", false, kText},
    {"StateList", false, kRecord},
    {"TaskOver", false, kText},
    {"StopDownload", true, kText},
    {"StopService", false, kNone},
    {"SetRoot", false, kFlag},
    {"AddSharePath", false, kFlag},
    {"RemoveSharePath", false, kText},
    {"AddFriend", true, kText},
    {"DelFriend", true, kText},
    {"GetFriendDesc", false, kText},
    {"ErrCmd", false, kText},
    {"SockError", false, kNone},
    {"SettingReply", false, kText},
    {"CustomProtocol", false, kNone},
    {"OnServerBrocastMsg", false, kText},
    {"OnOtherUserMsg", false, kText},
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

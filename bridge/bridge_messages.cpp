#include "bridge/bridge_messages.h"

namespace {

constexpr std::array<const char*, kBridgeMessageCount> kNames = {
    "AckDescribe",     "AckFriend",        "AckFileMd5",       "ListDir",          "Chat",          "BeAddedFriend",
    "FindGoodSite",    "FindManagerSite",  "FindPublicIPUser", "FindNeighbor",     "FindUsers",     "RequestUserAddr",
    "RequestUserInfo", "ContactList",      "Punish",           "UnPunish",         "FindUser",      "GetPassword",
    "GetQuestion",     "UpdateQA",         "ChangeAccount",    "ChgName",          "ChgPwd",        "Register",
    "Login",           "NewSeed",          "DeleteSeed",       "AddURL",           "DelURL",        "MoveHot",
    "GetURL",          "GetDownloadState", "GetFtpStatus",     "GetQueueStatus",   "GetSelfStatus", "StateList",
    "TaskOver",        "StopDownload",     "StopService",      "GetFriendFriends", "SetRoot",       "AddSharePath",
    "RemoveSharePath", "GetString",        "AddFriend",        "DelFriend",        "GetFriendDesc", "WM_NewVersion",
    "ErrCmd",          "SockError",        "SettingReply",
};

}  // namespace

const char* BridgeMessageName(BridgeMessage message) { return kNames[static_cast<size_t>(message)]; }

BridgeMessageIds::BridgeMessageIds() {
  for (size_t i = 0; i < kBridgeMessageCount; ++i) ids_[i] = platform::RegisterWindowMessageA(kNames[i]);
}

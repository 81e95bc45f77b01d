#pragma once
// The names of the registered window messages by which the bridge and the broadcast library hand
// the service's answers and the broadcasts to the desktop program. Each side registers the names
// it uses (RegisterWindowMessageA); taking them from this one list, they get the same numbers.

namespace msgname {

// The bridge's messages.
inline constexpr char kAckDescribe[] = "AckDescribe";
inline constexpr char kAckFriend[] = "AckFriend";
inline constexpr char kAckFileMd5[] = "AckFileMd5";
inline constexpr char kListDir[] = "ListDir";
inline constexpr char kChat[] = "Chat";
inline constexpr char kBeAddedFriend[] = "BeAddedFriend";
inline constexpr char kFindGoodSite[] = "FindGoodSite";
inline constexpr char kFindManagerSite[] = "FindManagerSite";
inline constexpr char kFindPublicIpUser[] = "FindPublicIPUser";
inline constexpr char kFindNeighbor[] = "FindNeighbor";
inline constexpr char kFindUsers[] = "FindUsers";
inline constexpr char kRequestUserAddr[] = "RequestUserAddr";
inline constexpr char kRequestUserInfo[] = "RequestUserInfo";
inline constexpr char kContactList[] = "ContactList";
inline constexpr char kPunish[] = "Punish";
inline constexpr char kUnPunish[] = "UnPunish";
inline constexpr char kFindUser[] = "FindUser";
inline constexpr char kGetPassword[] = "GetPassword";
inline constexpr char kGetQuestion[] = "GetQuestion";
inline constexpr char kUpdateQa[] = "UpdateQA";
inline constexpr char kChangeAccount[] = "ChangeAccount";
inline constexpr char kChgName[] = "ChgName";
inline constexpr char kChgPwd[] = "ChgPwd";
inline constexpr char kRegister[] = "Register";
inline constexpr char kLogin[] = "Login";
inline constexpr char kNewSeed[] = "NewSeed";
inline constexpr char kDeleteSeed[] = "DeleteSeed";
inline constexpr char kAddUrl[] = "AddURL";
inline constexpr char kDelUrl[] = "DelURL";
inline constexpr char kMoveHot[] = "MoveHot";
inline constexpr char kGetUrl[] = "GetURL";
inline constexpr char kGetDownloadState[] = "GetDownloadState";
inline constexpr char kGetFtpStatus[] = "GetFtpStatus";
inline constexpr char kGetQueueStatus[] = "GetQueueStatus";
inline constexpr char kGetSelfStatus[] = "GetSelfStatus";
inline constexpr char kStateList[] = "StateList";
inline constexpr char kTaskOver[] = "TaskOver";
inline constexpr char kStopDownload[] = "StopDownload";
inline constexpr char kStopService[] = "StopService";
inline constexpr char kGetFriendFriends[] = "GetFriendFriends";
inline constexpr char kSetRoot[] = "SetRoot";
inline constexpr char kAddSharePath[] = "AddSharePath";
inline constexpr char kRemoveSharePath[] = "RemoveSharePath";
inline constexpr char kGetString[] = "GetString";
inline constexpr char kAddFriend[] = "AddFriend";
inline constexpr char kDelFriend[] = "DelFriend";
inline constexpr char kGetFriendDesc[] = "GetFriendDesc";
inline constexpr char kNewVersion[] = "WM_NewVersion";
inline constexpr char kErrCmd[] = "ErrCmd";
inline constexpr char kSockError[] = "SockError";
inline constexpr char kSettingReply[] = "SettingReply";

// The broadcast library's messages.
inline constexpr char kOnServerBrocastMsg[] = "OnServerBrocastMsg";
inline constexpr char kOnOtherUserMsg[] = "OnOtherUserMsg";

}  // namespace msgname

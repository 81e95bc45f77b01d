#pragma once
// The names of the registered window messages by which the bridge and the broadcast library hand
// the service's answers and the broadcasts to the desktop program. Each side registers the names
// it uses (RegisterWindowMessageA); taking them from this one list, they get the same numbers.
//
// The bridge's messages are one list in four runs, each entry X(enumerator, "name"), or
// B(enumerator, "name") for the four that only the bridge registers. The bridge registers them
// in the order head, body, "WM_NewVersion", tail (VORN_BRIDGE_MESSAGES, 51 names); the desktop
// program registers the common 47 as head, "WM_NewVersion", the body without the bridge's own,
// tail (VORN_PROGRAM_COMMON_MESSAGES). "SettingReply" is the service's answer to one of the six
// numeric settings.

// clang-format off
#define VORN_LINK_MESSAGES_HEAD(X) \
  X(AckDescribe, "AckDescribe") \
  X(AckFriend, "AckFriend") \
  X(AckFileMd5, "AckFileMd5") \
  X(ListDir, "ListDir") \
  X(Chat, "Chat") \
  X(BeAddedFriend, "BeAddedFriend")

#define VORN_LINK_MESSAGES_BODY(X, B) \
  X(FindGoodSite, "FindGoodSite") \
  X(FindManagerSite, "FindManagerSite") \
  X(FindPublicIPUser, "FindPublicIPUser") \
  X(FindNeighbor, "FindNeighbor") \
  X(FindUsers, "FindUsers") \
  X(RequestUserAddr, "RequestUserAddr") \
  X(RequestUserInfo, "RequestUserInfo") \
  B(ContactList, "ContactList") \
  X(Punish, "Punish") \
  X(UnPunish, "UnPunish") \
  X(FindUser, "FindUser") \
  X(GetPassword, "GetPassword") \
  X(GetQuestion, "GetQuestion") \
  X(UpdateQA, "UpdateQA") \
  B(ChangeAccount, "ChangeAccount") \
  X(ChgName, "ChgName") \
  X(ChgPwd, "ChgPwd") \
  X(Register, "Register") \
  X(Login, "Login") \
  X(NewSeed, "NewSeed") \
  X(DeleteSeed, "DeleteSeed") \
  X(AddURL, "AddURL") \
  X(DelURL, "DelURL") \
  X(MoveHot, "MoveHot") \
  X(GetURL, "GetURL") \
  X(GetDownloadState, "GetDownloadState") \
  X(GetFtpStatus, "GetFtpStatus") \
  X(GetQueueStatus, "GetQueueStatus") \
  X(GetSelfStatus, "GetSelfStatus") \
  X(StateList, "StateList") \
  X(TaskOver, "TaskOver") \
  X(StopDownload, "StopDownload") \
  X(StopService, "StopService") \
  B(GetFriendFriends, "GetFriendFriends") \
  X(SetRoot, "SetRoot") \
  X(AddSharePath, "AddSharePath") \
  X(RemoveSharePath, "RemoveSharePath") \
  B(GetString, "GetString") \
  X(AddFriend, "AddFriend") \
  X(DelFriend, "DelFriend") \
  X(GetFriendDesc, "GetFriendDesc")

#define VORN_LINK_MESSAGE_NEW_VERSION(X) \
  X(NewVersion, "WM_NewVersion")

#define VORN_LINK_MESSAGES_TAIL(X) \
  X(ErrCmd, "ErrCmd") \
  X(SockError, "SockError") \
  X(SettingReply, "SettingReply")

// An entry left out of a list.
#define VORN_NO_MESSAGE(enumerator, name)

#define VORN_BRIDGE_MESSAGES(X) \
  VORN_LINK_MESSAGES_HEAD(X) VORN_LINK_MESSAGES_BODY(X, X) VORN_LINK_MESSAGE_NEW_VERSION(X) VORN_LINK_MESSAGES_TAIL(X)

#define VORN_PROGRAM_COMMON_MESSAGES(X) \
  VORN_LINK_MESSAGES_HEAD(X) VORN_LINK_MESSAGE_NEW_VERSION(X) VORN_LINK_MESSAGES_BODY(X, VORN_NO_MESSAGE) \
  VORN_LINK_MESSAGES_TAIL(X)
// clang-format on

namespace msgname {

// The broadcast library's messages.
inline constexpr char kOnServerBrocastMsg[] = "OnServerBrocastMsg";
inline constexpr char kOnOtherUserMsg[] = "OnOtherUserMsg";

}  // namespace msgname

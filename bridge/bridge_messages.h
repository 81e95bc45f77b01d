#pragma once
// The 51 registered window messages of the bridge, registered in this order when the library is
// loaded. The desktop program registers the same names and so gets the same numbers.

#include <array>
#include <cstddef>

#include "platform/window_messages.h"

enum class BridgeMessage : size_t {
  AckDescribe,
  AckFriend,
  AckFileMd5,
  ListDir,
  Chat,
  BeAddedFriend,
  FindGoodSite,
  FindManagerSite,
  FindPublicIPUser,
  FindNeighbor,
  FindUsers,
  RequestUserAddr,
  RequestUserInfo,
  ContactList,
  Punish,
  UnPunish,
  FindUser,
  GetPassword,
  GetQuestion,
  UpdateQA,
  ChangeAccount,
  ChgName,
  ChgPwd,
  Register,
  Login,
  NewSeed,
  DeleteSeed,
  AddURL,
  DelURL,
  MoveHot,
  GetURL,
  GetDownloadState,
  GetFtpStatus,
  GetQueueStatus,
  GetSelfStatus,
  StateList,
  TaskOver,
  StopDownload,
  StopService,
  GetFriendFriends,
  SetRoot,
  AddSharePath,
  RemoveSharePath,
  GetString,
  AddFriend,
  DelFriend,
  GetFriendDesc,
  NewVersion,
  ErrCmd,
  SockError,
  SettingReply,  // the service's answer to one of the six numeric settings
  Count
};

inline constexpr size_t kBridgeMessageCount = static_cast<size_t>(BridgeMessage::Count);

// The registered name of a message ("WM_NewVersion" for NewVersion).
const char* BridgeMessageName(BridgeMessage message);

// The numbers of all 51 names, registered at construction in their order.
class BridgeMessageIds {
 public:
  BridgeMessageIds();
  platform::UINT operator[](BridgeMessage message) const { return ids_[static_cast<size_t>(message)]; }

 private:
  std::array<platform::UINT, kBridgeMessageCount> ids_{};
};

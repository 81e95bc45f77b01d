#pragma once
// The registered window messages of the desktop program: the common list of 47 names that it
// shares with the bridge library, then the names of its own windows and threads and of the
// broadcast library. Every name is registered once, when the table is made, before the first
// window; the libraries register the same names and so get the same numbers.

#include <array>
#include <cstddef>
#include <optional>

#include "platform/window_messages.h"

enum class UiMessage : size_t {
  // The common list.
  AckDescribe,
  AckFriend,
  AckFileMd5,
  ListDir,
  Chat,
  BeAddedFriend,
  NewVersion,  // "WM_NewVersion"
  FindGoodSite,
  FindManagerSite,
  FindPublicIPUser,
  FindNeighbor,
  FindUsers,
  RequestUserAddr,
  RequestUserInfo,
  Punish,
  UnPunish,
  FindUser,
  GetPassword,
  GetQuestion,
  UpdateQA,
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
  SetRoot,
  AddSharePath,
  RemoveSharePath,
  AddFriend,
  DelFriend,
  GetFriendDesc,
  ErrCmd,
  SockError,
  SettingReply,  // the service's answer to a numeric setting of the service settings dialog
  // The program's own windows and threads, and the broadcast library.
  CustomProtocol,
  OnServerBrocastMsg,
  OnOtherUserMsg,
  OnGetUserInfo,
  OnRecvDirList,
  OnShowDirList,
  ShowDownloadPage,
  OnFinishMd5Search,
  ShowMd5SearchResult,
  ShowSearchResult,
  OnShowText,
  Count
};

inline constexpr size_t kUiMessageCount = static_cast<size_t>(UiMessage::Count);
inline constexpr size_t kCommonUiMessageCount = static_cast<size_t>(UiMessage::CustomProtocol);

// What lParam points to.
enum class PayloadForm {
  None,       // 0
  ReplyText,  // a std::string with the answer's tagged-element text
  Flag,       // one byte: 1 success, 0 otherwise
  Record,     // a record the sender built (RegisterReply, LoginReply, a list)
};

struct UiMessageInfo {
  const char* name;  // the registered name
  bool sid;          // wParam points to a 32-bit SID (0 when a message of this kind has none)
  PayloadForm payload;
};

const UiMessageInfo& GetUiMessageInfo(UiMessage message);

class UiMessageTable {
 public:
  // Registers every name.
  UiMessageTable();

  platform::UINT operator[](UiMessage message) const { return ids_[static_cast<size_t>(message)]; }
  // The message a number stands for; none for a number that is not one of the program's names.
  std::optional<UiMessage> Find(platform::UINT id) const;

 private:
  std::array<platform::UINT, kUiMessageCount> ids_{};
};

#include "bridge/bridge_messages.h"

#include "common/window_message_names.h"

namespace {

constexpr std::array<const char*, kBridgeMessageCount> kNames = {
    msgname::kAckDescribe,
    msgname::kAckFriend,
    msgname::kAckFileMd5,
    msgname::kListDir,
    msgname::kChat,
    msgname::kBeAddedFriend,
    msgname::kFindGoodSite,
    msgname::kFindManagerSite,
    msgname::kFindPublicIpUser,
    msgname::kFindNeighbor,
    msgname::kFindUsers,
    msgname::kRequestUserAddr,
    msgname::kRequestUserInfo,
    msgname::kContactList,
    msgname::kPunish,
    msgname::kUnPunish,
    msgname::kFindUser,
    msgname::kGetPassword,
    msgname::kGetQuestion,
    msgname::kUpdateQa,
    msgname::kChangeAccount,
    msgname::kChgName,
    msgname::kChgPwd,
    msgname::kRegister,
    msgname::kLogin,
    msgname::kNewSeed,
    msgname::kDeleteSeed,
    msgname::kAddUrl,
    msgname::kDelUrl,
    msgname::kMoveHot,
    msgname::kGetUrl,
    msgname::kGetDownloadState,
    msgname::kGetFtpStatus,
    msgname::kGetQueueStatus,
    msgname::kGetSelfStatus,
    msgname::kStateList,
    msgname::kTaskOver,
    msgname::kStopDownload,
    msgname::kStopService,
    msgname::kGetFriendFriends,
    msgname::kSetRoot,
    msgname::kAddSharePath,
    msgname::kRemoveSharePath,
    msgname::kGetString,
    msgname::kAddFriend,
    msgname::kDelFriend,
    msgname::kGetFriendDesc,
    msgname::kNewVersion,
    msgname::kErrCmd,
    msgname::kSockError,
    msgname::kSettingReply,
};

}  // namespace

const char* BridgeMessageName(BridgeMessage message) { return kNames[static_cast<size_t>(message)]; }

BridgeMessageIds::BridgeMessageIds() {
  for (size_t i = 0; i < kBridgeMessageCount; ++i) ids_[i] = platform::RegisterWindowMessageA(kNames[i]);
}

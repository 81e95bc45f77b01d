#pragma once
// The command link in one table: for each command the bridge sends, its word, the elements of the
// request, the word of its answer and the elements of the answer. The words are those of
// command_words.h and answer_words.h, the elements those of link_fields.h; the bridge and the
// service's handlers write and read them through those names.

#include <array>
#include <cstddef>
#include <string_view>

#include "common/answer_words.h"
#include "common/command_words.h"
#include "common/link_fields.h"

// A few element names, kept in the table itself.
class LinkFields {
 public:
  template <typename... Names>
  constexpr LinkFields(const Names&... names) : names_{std::string_view(names)...}, count_(sizeof...(names)) {
    static_assert(sizeof...(names) <= kCapacity, "too many element names for one row");
  }
  constexpr const std::string_view* begin() const { return names_.data(); }
  constexpr const std::string_view* end() const { return names_.data() + count_; }

 private:
  static constexpr size_t kCapacity = 24;
  std::array<std::string_view, kCapacity> names_{};
  size_t count_ = 0;
};

struct LinkCommand {
  std::string_view word;
  LinkFields request;       // after "Cmd"
  std::string_view answer;  // empty: no answer comes
  LinkFields answerFields;  // after "Cmd"; "Err" or "Success" aside
};

namespace linkcommands {

using namespace linkfield;
namespace cw = cmdword;
namespace aw = answerword;

// Elements that any text may carry.
inline constexpr std::string_view kInAnyText[] = {kCmd, kSid, kUid, kErr, kSuccess};

// clang-format off
inline constexpr LinkCommand kAll[] = {
    // Service control.
    {cw::kStopService, {}, "", {}},
    {cw::kNewVersion, {}, cw::kNewVersion, {}},
    // Settings.
    {cw::kSetMaxConnection, {kValue}, cw::kSetMaxConnection, {}},
    {cw::kSetLimitBps, {kValue}, cw::kLimitSpeed, {}},
    {cw::kSetDownloadMaxSize, {kValue}, cw::kSetDownloadMaxSize, {}},
    {cw::kSetFileLimit, {kValue}, cw::kSetFileLimit, {}},
    {cw::kSetVornPort, {kValue}, cw::kSetVornPort, {}},
    {cw::kSetAdminPort, {kValue}, cw::kSetAdminPort, {}},
    {cw::kGetString, {kSid, kName}, cw::kGetString, {kSid, kName, kValue}},
    {cw::kGetInt, {kValue}, "", {}},
    {cw::kSetString, {kName, kValue}, cw::kSetString, {}},
    // Shared folders.
    {cw::kSetRoot, {kPath}, cw::kSetRoot, {}},
    {cw::kAddSharePath, {kLocalPath, kPath}, cw::kAddSharePath, {kPath}},
    {cw::kRemoveSharePath, {kPath}, cw::kRemoveSharePath, {kPath}},
    // Uploads and the upload queue.
    {cw::kGetFtpStatus, {}, aw::kFtpStatus,
     {kItems, kItem, kUid, kIp, kFileName, kBeginTime, kConnectTime, kSpeed, kUpSize}},
    {cw::kGetQueueStatus, {}, aw::kQueueStatus, {kItems, kItem, kUid, kIp, kFileName, kBeginTime, kConnectTime, kSpeed}},
    {cw::kQueueUp, {kUid}, "", {}},
    {cw::kQueueDown, {kUid}, "", {}},
    {cw::kQueueKick, {kUid}, "", {}},
    {cw::kKillUser, {kUid, kSeconds}, "", {}},
    {cw::kLimitSpeed, {kUid, kBytesPerSecond}, "", {}},
    // Downloads.
    {cw::kDownloadFile, {kUrls, kUrl, kLocalPath, kSeedName, kMd5, kPreview}, "", {}},
    {cw::kStopDownload, {kSid, kLocalPath, kDelete}, cw::kStopDownload, {kSid, kLocalPath}},
    {cw::kGetDownloadState, {}, aw::kDownloadState,
     {kDownloadStates, kOneState, kState, kQueueNumber, kQueueLength, kQueueRemainTime, kDownloadLeftTime,
      kDownloadElapsedTime, kDownloadedSize, kTotalSize, kDownloadSpeed, kLocalPath, kMd5, kSeedName, kHostUidList,
      kHostUid, kHostsDownloading, kHostsQueueing, kHostsFailed, kNotVornSites}},
    // Messages to peers and the own state.
    {cw::kRelayMessage, {kSid, kMsgKindB, kUid, kMsg, kFunction, kPeerPath, kPeerLocalPath, kRecursive, kPunishWho,
                         kPunishDays, kPunishType, kPunishWhy, kMulticastContent, kUserCount},
     cw::kRelayMessage, {kSid, kUid, kMsgKindB, kMsg, kMsgKind, kContent, kTime}},
    {cw::kGetSelfStatus, {}, aw::kSelfStatus, {}},
    // Finding users.
    {cw::kFindUser, {kSid, kUid, kEmailAddr, kUserName}, cw::kFindUser, {kSid}},
    {cw::kFindUsers, {kSid}, cw::kFindUsers, {kSid}},
    {cw::kFindNeighbor, {kSid}, cw::kFindNeighbor, {kSid}},
    {cw::kFindPublicIpUser, {kSid}, cw::kFindPublicIpUser, {kSid}},
    {cw::kFindGoodSite, {kSid}, cw::kFindGoodSite, {kSid}},
    {cw::kFindManagerSite, {kSid}, cw::kFindManagerSite, {kSid}},
    {cw::kRequestUserInfo, {kSid, kUids, kUid}, cw::kRequestUserInfo,
     {kSid, kInfoList, kUserName, kIp, kInGateway, kPort, kUserState, kLevel}},
    // The account.
    {cw::kLogin, {kUid, kEmailAddr, kPassword}, cw::kLogin, {kCardTimeOutSecond, kLastAccountTime}},
    {cw::kRegister, {kSid, kNickname, kEmail, kPassword, kDescribe, kQ, kA}, cw::kRegister, {kUid}},
    {cw::kGetQuestion, {kUid}, cw::kGetQuestion, {kQuestion}},
    {cw::kGetPassword, {kUid, kAnswer}, cw::kGetPassword, {kFoundPassword}},
    {cw::kUpdateQa, {kQuestion, kAnswer}, cw::kUpdateQa, {kSid, kLastTime, kAccount}},
    {cw::kChangeMyPassword, {kOldPassword, kNewPassword}, cw::kChangeMyPassword, {kSid, kLastTime, kAccount}},
    {cw::kChangeMyName, {kNewName}, cw::kChangeMyName, {kSid, kLastTime, kAccount}},
    // Seeds.
    {cw::kNewSeed, {kSid, kFileName, kFileSize, kMd5, kUrls, kUrl, kDescribe, kDirectory}, cw::kNewSeed, {kSid}},
    {cw::kDelSeed, {kSid, kSeedNumber}, cw::kDelSeed, {kSid}},
    {cw::kHotSeed, {kSid, kSeedNumber}, cw::kHotSeed, {kSid}},
    {cw::kGetSeedInfo, {kSid, kSeedInfo}, cw::kGetSeedInfo, {kSid, kUrls, kUrl}},
    // Friends.
    {cw::kAddFriend, {kSid, kUid, kName, kGroup}, cw::kAddFriend, {kSid}},
    {cw::kDelFriend, {kSid, kUid}, cw::kDelFriend, {kSid, kUid}},
    {cw::kGetFriendDesc, {kUid, kSid}, cw::kGetFriendDesc, {kUid, kSid, kDescription, kUserName, kFaceImage, kStatement}},
    {cw::kGetFriendFriends, {kSid, kUid}, cw::kGetFriendFriends, {kSid, kFriends}},
    {cw::kGetFriendName, {kUid}, cw::kGetFriendFriends, {kSid, kName}},
    {cw::kSyncFriends, {}, "", {}},
    // Handled by no one.
    {cw::kSendDirSvr, {}, "", {}},
    {cw::kDisableScreenSaveModel, {kDisable}, "", {}},
    {cw::kUserAddresses, {}, "", {}},  // "U0", "U1", ...
    {cw::kChangeAccount, {kCard, kSerial, kMoney}, "", {}},
    {cw::kLogClient, {kUid, kLog}, "", {}},
    {cw::kAddUrl, {kPublishUid, kSeedFileName, kMd5, kUrl}, "", {}},
    {cw::kDeleteUrl, {kPublishUid, kSeedFileName, kMd5, kUrl}, "", {}},
    {cw::kGetUrl, {kPublishUid, kSeedFileName, kMd5}, "", {}},
};

// Texts the service sends unasked, and the elements in them.
inline constexpr LinkCommand kNotices[] = {
    {"", {}, aw::kStateList, {kOldState, kNewState}},
    {"", {}, aw::kTaskOver, {}},
    {"", {}, aw::kClose, {kText}},
};
// clang-format on

}  // namespace linkcommands

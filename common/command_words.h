#pragma once
// The words of the "Cmd" element on the command link between the desktop program's bridge and the
// service: one list that both sides build from, so that the words the bridge sends and the words
// the service's command table handles cannot drift apart. Words match exactly, letter case
// included. Answers mostly carry their request's word; the few that differ stay with their
// handlers.

#include <array>
#include <string_view>

namespace cmdword {

// Service control.
inline constexpr char kStopService[] = "STOPSERVICE";
inline constexpr char kNewVersion[] = "NewVersion";

// Settings.
inline constexpr char kSetMaxConnection[] = "SETMAXCONNECTION";
inline constexpr char kSetLimitBps[] = "SETLIMITBPS";
inline constexpr char kSetDownloadMaxSize[] = "SETDOWNLOADMAXSIZE";
inline constexpr char kSetFileLimit[] = "SETFILELIMIT";
inline constexpr char kSetVornPort[] = "SETVORNPORT";
inline constexpr char kSetAdminPort[] = "SETADMINPORT";
inline constexpr char kGetString[] = "GETSTRING";
inline constexpr char kGetInt[] = "GETINT";
inline constexpr char kSetString[] = "SETSTRING";

// Shared folders.
inline constexpr char kSetRoot[] = "SETROOT";
inline constexpr char kAddSharePath[] = "ADDSHAREPATH";
inline constexpr char kRemoveSharePath[] = "REMOVESHAREPATH";

// Uploads and the upload queue.
inline constexpr char kGetFtpStatus[] = "GETFTPSTATUS";
inline constexpr char kGetQueueStatus[] = "GETQUEUESTATUS";
inline constexpr char kQueueUp[] = "GQUEUEUP";
inline constexpr char kQueueDown[] = "GQUEUEDOWN";
inline constexpr char kQueueKick[] = "GQUEUEKICK";
inline constexpr char kKillUser[] = "KILLUSER";
inline constexpr char kLimitSpeed[] = "LIMITSPEED";

// Downloads.
inline constexpr char kDownloadFile[] = "DOWNLOADFILE";
inline constexpr char kStopDownload[] = "STOPDOWNLOAD";
inline constexpr char kGetDownloadState[] = "GETDOWNLOADSTATE";

// Messages to peers and the own state.
inline constexpr char kRelayMessage[] = "MSG";
inline constexpr char kGetSelfStatus[] = "GETSELFSTATUS";

// Finding users.
inline constexpr char kFindUser[] = "FINDUSER";
inline constexpr char kFindUsers[] = "FINDUSERS";
inline constexpr char kFindNeighbor[] = "FINDNEIGHBOR";
inline constexpr char kFindPublicIpUser[] = "FINDPUBLICIPUSER";
inline constexpr char kFindGoodSite[] = "FINDGOODSITE";
inline constexpr char kFindManagerSite[] = "FINDMANAGERSITE";
inline constexpr char kRequestUserInfo[] = "REQUSERINFO";

// The account.
inline constexpr char kLogin[] = "LOGIN";
inline constexpr char kRegister[] = "REGISTER";
inline constexpr char kGetQuestion[] = "GETQUESTION";
inline constexpr char kGetPassword[] = "GETPASSWORD";
inline constexpr char kUpdateQa[] = "UPDATEQA";
inline constexpr char kChangeMyPassword[] = "CHANGEMYPASSWORD";
inline constexpr char kChangeMyName[] = "CHANGEMYNAME";

// Seeds.
inline constexpr char kNewSeed[] = "NEWSEED";
inline constexpr char kDelSeed[] = "DELSEED";
inline constexpr char kHotSeed[] = "HOTSEED";
inline constexpr char kGetSeedInfo[] = "GETSEEDINFO";

// Friends.
inline constexpr char kAddFriend[] = "ADDFRIEND";
inline constexpr char kDelFriend[] = "DELFRIEND";
inline constexpr char kGetFriendDesc[] = "GETFRIENDDESC";
inline constexpr char kGetFriendFriends[] = "GETFRIENDFRIENDS";
inline constexpr char kGetFriendName[] = "GETFRIENDNAME";
// The groups of "Doc/Friends.txt" changed (a group added, renamed or deleted, a friend moved):
// the service takes the file over into the account's copy. No answer.
inline constexpr char kSyncFriends[] = "SYNCFRIENDS";

// Sent by the bridge and handled by no one: the service drops them without an answer.
inline constexpr char kSendDirSvr[] = "SENDDIRSVR";
inline constexpr char kDisableScreenSaveModel[] = "DisableScreenSaveModel";
inline constexpr char kUserAddresses[] = "UserInfo";
inline constexpr char kChangeAccount[] = "CHGACCOUNT";
inline constexpr char kLogClient[] = "LOGCLIENT";
inline constexpr char kAddUrl[] = "ADDURL";
inline constexpr char kDeleteUrl[] = "DELETEURL";
inline constexpr char kGetUrl[] = "GETURL";

// The kinds ("MSGTYPE") of the messages the bridge relays to peers with "MSG", besides the
// answer kinds of answer_words.h that it sends too ("ToSvr", "Punish", "UnPunish").
inline constexpr char kChatKind[] = "Chat";
inline constexpr char kMulticast[] = "Multicast";
inline constexpr char kContactList[] = "ContactList";
// The requests ("Fun") to another peer inside a "ToSvr" message.
inline constexpr char kReqDescribe[] = "ReqDescribe";
inline constexpr char kReqDir[] = "ReqDir";
inline constexpr char kReqFileMd5[] = "ReqFileMd5";
inline constexpr char kReqFriend[] = "ReqFriend";

// Every word the service's command table handles.
// clang-format off
inline constexpr std::array<std::string_view, 50> kHandledByService = {
    kStopService, kNewVersion,
    kSetMaxConnection, kSetLimitBps, kSetDownloadMaxSize, kSetFileLimit, kSetVornPort, kSetAdminPort,
    kGetString, kGetInt, kSetString,
    kSetRoot, kAddSharePath, kRemoveSharePath,
    kGetFtpStatus, kGetQueueStatus, kQueueUp, kQueueDown, kQueueKick, kKillUser, kLimitSpeed,
    kDownloadFile, kStopDownload, kGetDownloadState,
    kRelayMessage, kGetSelfStatus,
    kFindUser, kFindUsers, kFindNeighbor, kFindPublicIpUser, kFindGoodSite, kFindManagerSite, kRequestUserInfo,
    kLogin, kRegister, kGetQuestion, kGetPassword, kUpdateQa, kChangeMyPassword, kChangeMyName,
    kNewSeed, kDelSeed, kHotSeed, kGetSeedInfo,
    kAddFriend, kDelFriend, kGetFriendDesc, kGetFriendFriends, kGetFriendName, kSyncFriends};

// The words the bridge sends that no handler takes.
inline constexpr std::array<std::string_view, 8> kUnhandled = {
    kSendDirSvr, kDisableScreenSaveModel, kUserAddresses, kChangeAccount, kLogClient, kAddUrl, kDeleteUrl, kGetUrl};
// clang-format on

}  // namespace cmdword

#pragma once
// The names of the elements of the texts on the command link between the desktop program's bridge
// and the service, requests and answers alike: the bridge writes and reads them, the service's
// handlers read and write them, from this one list. Which command carries which is in
// link_commands.h. Names match exactly, letter case included; several differ only in case
// ("PATH" and "Path"), and each is its own element.

namespace linkfield {

// In most texts.
inline constexpr char kCmd[] = "Cmd";          // the command's or the answer's word
inline constexpr char kSid[] = "SID";          // the request id of the window that asked
inline constexpr char kUid[] = "UID";          // the user the text is about or from
inline constexpr char kErr[] = "Err";          // a failure, with its reason
inline constexpr char kSuccess[] = "Success";  // a success

// Relayed peer messages ("MSG" command) and their answers.
inline constexpr char kMsg[] = "MSG";           // the relayed message's own text
inline constexpr char kMsgKind[] = "MsgTp";     // its kind
inline constexpr char kMsgKindB[] = "MSGTYPE";  // its kind, the envelope's (older) form
inline constexpr char kContent[] = "Cnt";       // a chat text or notice
inline constexpr char kTime[] = "Tm";           // when it was sent
inline constexpr char kText[] = "TEXT";         // the text of the close request

// Inside the relayed message: a request to another peer and the server's punishments.
inline constexpr char kFunction[] = "Fun";             // the request to the peer
inline constexpr char kPeerPath[] = "Path";            // the folder or file asked for
inline constexpr char kPeerLocalPath[] = "LocalPath";  // where a whole folder is saved
inline constexpr char kRecursive[] = "Recursive";      // "1": the folder with all below it
inline constexpr char kPunishWho[] = "who";
inline constexpr char kPunishDays[] = "days";
inline constexpr char kPunishType[] = "type";
inline constexpr char kPunishWhy[] = "why";
inline constexpr char kMulticastContent[] = "content";
inline constexpr char kUserCount[] = "Num";  // the number of the "U0", "U1", ... elements

// Settings.
inline constexpr char kValue[] = "VALUE";  // a setting's value (also the name GETINT reads)
inline constexpr char kName[] = "NAME";    // a setting's key; a friend's name

// Shared folders and downloads.
inline constexpr char kPath[] = "PATH";            // a shared folder's name, the share root
inline constexpr char kLocalPath[] = "LOCALPATH";  // a folder or file on this computer
inline constexpr char kUrls[] = "URLS";
inline constexpr char kUrl[] = "URL";
inline constexpr char kSeedName[] = "SEEDNAME";
inline constexpr char kMd5[] = "MD5";
inline constexpr char kPreview[] = "PREVIEW";
inline constexpr char kDelete[] = "DELETE";

// The download states (DOWNLOADSTATE).
inline constexpr char kDownloadStates[] = "DSTATES";
inline constexpr char kOneState[] = "ONESTATE";
inline constexpr char kState[] = "STATE";
inline constexpr char kQueueNumber[] = "QUEUENUM";
inline constexpr char kQueueLength[] = "QUEUELEN";
inline constexpr char kQueueRemainTime[] = "QUEUEREMAINTIME";
inline constexpr char kDownloadLeftTime[] = "DOWNLOADLEFTTIME";
inline constexpr char kDownloadElapsedTime[] = "DOWNLOADELAPSEDTIME";
inline constexpr char kDownloadedSize[] = "DOWNLOADEDSIZE";
inline constexpr char kTotalSize[] = "TOTALSIZE";
inline constexpr char kDownloadSpeed[] = "DOWNLOADSPEED";
inline constexpr char kHostUidList[] = "HOSTUIDLIST";
inline constexpr char kHostUid[] = "HOSTUID";
inline constexpr char kHostsDownloading[] = "NUMOFHOSTDOWNLOADING";
inline constexpr char kHostsQueueing[] = "NUMOFHOSTQUEUEING";
inline constexpr char kHostsFailed[] = "NUMOFHOSTERROR";
inline constexpr char kNotVornSites[] = "NUMOFNOTVORNSITE";

// Uploads and the upload queue (FTPSTATUS, QUEUESTATUS).
inline constexpr char kSeconds[] = "SEC";
inline constexpr char kBytesPerSecond[] = "Bs";
inline constexpr char kItems[] = "ITEMS";
inline constexpr char kItem[] = "ITEM";
inline constexpr char kIp[] = "IP";
inline constexpr char kFileName[] = "FILENAME";
inline constexpr char kBeginTime[] = "BEGINTIME";
inline constexpr char kConnectTime[] = "CONNECTTIME";
inline constexpr char kSpeed[] = "SPEED";
inline constexpr char kUpSize[] = "UPSIZE";

// Finding users and their records.
inline constexpr char kEmailAddr[] = "EmailAddr";
inline constexpr char kUserName[] = "Name";  // also a friend description's name
inline constexpr char kUids[] = "UIDS";
inline constexpr char kInfoList[] = "InfoList";
inline constexpr char kInGateway[] = "inGateway";
inline constexpr char kPort[] = "Port";
inline constexpr char kUserState[] = "State";
inline constexpr char kLevel[] = "Level";

// The account.
inline constexpr char kPassword[] = "PWD";
inline constexpr char kNickname[] = "NICKNAME";
inline constexpr char kEmail[] = "EMAIL";
inline constexpr char kQ[] = "Q";  // the registration's question
inline constexpr char kA[] = "A";  // and its answer
inline constexpr char kQuestion[] = "QUESTION";
inline constexpr char kAnswer[] = "ANSWER";
inline constexpr char kOldPassword[] = "OLDPWD";
inline constexpr char kNewPassword[] = "NEWPWD";
inline constexpr char kNewName[] = "NEWNAME";
inline constexpr char kCard[] = "Card";
inline constexpr char kSerial[] = "Serial";
inline constexpr char kMoney[] = "Money";
inline constexpr char kLog[] = "Log";
inline constexpr char kFoundPassword[] = "PASSWORD";
inline constexpr char kLastTime[] = "LastTime";
inline constexpr char kAccount[] = "Account";
inline constexpr char kCardTimeOutSecond[] = "CardTimeOutSecond";
inline constexpr char kLastAccountTime[] = "LastAccountTime";

// Seeds.
inline constexpr char kFileSize[] = "FILESIZE";
inline constexpr char kDescribe[] = "DESCRIBE";
inline constexpr char kDirectory[] = "DIRECTORY";
inline constexpr char kSeedNumber[] = "SEEDNUM";
inline constexpr char kSeedInfo[] = "SEEDINFO";
inline constexpr char kPublishUid[] = "PublishUID";
inline constexpr char kSeedFileName[] = "FileName";

// Friends and the friends' states (STATELIST).
inline constexpr char kGroup[] = "GROUP";
inline constexpr char kDescription[] = "DESC";
inline constexpr char kFriends[] = "FRIENDS";
inline constexpr char kFaceImage[] = "FaceImage";  // a friend description's picture
inline constexpr char kStatement[] = "Statement";  // and its statement
inline constexpr char kOldState[] = "OLDSTATE";
inline constexpr char kNewState[] = "NEWSTATE";

// The screen saver switch.
inline constexpr char kDisable[] = "Disable";

}  // namespace linkfield

#pragma once
// The records that the service's answers become in the desktop program. Each is a value type
// that owns its texts (GBK), so a window keeps a copy after the message that brought it is gone.
// The parsers that fill them are in reply_parsers.h.

#include <cstdint>
#include <string>
#include <vector>

#include "common/answer_records.h"
#include "common/user_id.h"

// The user's own state ("SELFSTATUS").
struct SelfStatusInfo {
  int32_t onlineState = 0;  // 0 off or network error, 1 logging in, 128 logged in, 256 retrying, 257 authenticating
  std::string nickname;
  UserId uid;
  std::string ip;  // dotted
  uint32_t serverPort = 0;
  int32_t level = 0;
  uint32_t account = 0;  // points
  std::string loginWay;
  std::string searchCgi;
  std::string md5SearchCgi;
  bool administrator = false;  // "ADMIN" 1: the user server named the user an administrator
};

// One entry of a peer's directory listing ("ListDir").
struct DirListItem {
  UserId ownerUid;
  std::string fileName;
  std::string path;
  std::string extension;
  int32_t typeCode = 0;  // file category 0 to 8, 128 for a folder
  uint32_t size = 0;
  std::string md5;  // hexadecimal
  std::string time;
};

// The state of one download task ("DOWNLOADSTATE"). The texts keep their whole length.
struct DownloadStateItem {
  int32_t state = 0;
  int32_t queueNum = 0;
  int32_t queueLen = 0;
  uint32_t queueRemainTime = 0;
  uint32_t downloadLeftTime = 0;
  uint32_t downloadElapsedTime = 0;
  uint32_t downloadedSize = 0;
  uint32_t totalSize = 0;
  uint32_t downloadSpeed = 0;
  std::string localPath;
  std::string md5;
  std::string seedName;
  std::vector<UserId> hostUids;
  uint32_t hostsDownloading = 0;
  uint32_t hostsQueueing = 0;
  uint32_t hostsInError = 0;
  int32_t notVornSites = 0;  // sources that are not peers of the network
};

// A peer that downloads from this user or waits in the upload queue ("FTPSTATUS", "QUEUESTATUS").
struct UploadItem {
  UserId uid;
  std::string ip;  // as written
  std::string fileName;
  std::string connectTime;
  std::string beginTime;
  std::string speed;     // as written
  std::string uploaded;  // size text ("3K")
};

// One user of a user list ("FINDUSERS", "FINDNEIGHBOR", "REQUSERINFO", "FINDUSER" ...).
struct UserInfoItem {
  UserInfoItem();
  UserId uid;
  std::string name;
  std::string ip;  // dotted, "未知" until known
  uint16_t port = 10000;
  bool inGateway = false;
  uint16_t level = 99;
  uint32_t state = 160;
};

// The end of a download task ("TASKOVER").
struct TaskOverInfo {
  std::string localPath;
  int32_t state = 0;
  std::string reason;
};

// A peer's self-description (relayed "AckDescribe").
struct DescribeInfo {
  UserId uid;
  std::string statement;
  std::string name;
  int32_t faceImage = 0;
};

// One friend of a relayed "AckFriend" answer.
struct FriendInfo {
  UserId answeringUid;
  UserId uid;
  std::string ip;  // dotted
  uint16_t port = 0;
  int32_t level = 0;
  int32_t faceImage = 5;
  std::string statement;
  std::string name;
};

// A relayed peer message: chat, friend notice, server message.
struct ChatMessageItem {
  UserId uid;
  std::string msgType;
  std::string content;
  std::string time;
};

// An administrator's punishment notice (relayed "Punish").
struct PunishInfo {
  UserId adminUid;
  int32_t days = 0;
  int32_t type = 0;
  std::string reason;
};

// What lParam of "Register" and "Login" points to (RegisterReply, LoginReply) is the bridge's own
// record: common/answer_records.h.

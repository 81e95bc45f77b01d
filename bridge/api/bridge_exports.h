#pragma once
// The exports of the bridge library (VornUI2VornSvr), looked up by name by the desktop program.
// None waits for the service: each writes its command on the calling thread and returns; the
// answer arrives later as a registered window message (reply_dispatcher.h). A command written
// while the link to the service is down is lost.
//
// Numbers are 32-bit unsigned values written as decimal text; strings are GBK texts passed by
// value and written unchanged; "unused" arguments are accepted and ignored.

#include <cstdint>
#include <list>
#include <string>

#include "platform/window_messages.h"

#define BRIDGE_EXPORT extern "C" __attribute__((visibility("default")))

// Start, windows and shut-down.

// Starts the client: 1, or -2 when the instance lock file of the program folder cannot be made,
// -3 when another client of that folder (or this one) holds it. Returns after about half a second,
// without waiting for the connection.
BRIDGE_EXPORT int32_t CommunicateWithVornSvr();
BRIDGE_EXPORT void SetMainFrm(platform::HWND window);
BRIDGE_EXPORT void SetReqFileMd5HWnd(platform::HWND window);
// While off, no "GETSELFSTATUS" is sent and "LOGIN" answers are dropped. On at load.
BRIDGE_EXPORT void SetRequestSelfState(bool on);
// Called before the library is freed: ends the link and every thread of the client.
BRIDGE_EXPORT void SetExit();
BRIDGE_EXPORT std::string GetString(std::string name);
BRIDGE_EXPORT void SetString(std::string name, std::string value);

// Service control and status.
BRIDGE_EXPORT void GetFtpStatus();
BRIDGE_EXPORT void GetQueStatus();
BRIDGE_EXPORT void GetSelfStatus();
BRIDGE_EXPORT void GetDownloadState();
BRIDGE_EXPORT void StopService();
BRIDGE_EXPORT void NewVersion();
BRIDGE_EXPORT void SetDirSvr();
BRIDGE_EXPORT void DisableScreenSaveModel(uint32_t value);
BRIDGE_EXPORT void SetMaxConnection(uint32_t value);
BRIDGE_EXPORT void SetLimitBPS(uint32_t value);
BRIDGE_EXPORT void SetFileLimit(uint32_t value);
BRIDGE_EXPORT void SetDownloadMaxSize(uint32_t value);
BRIDGE_EXPORT void SetVornPort(uint32_t value);
BRIDGE_EXPORT void SetAdminPort(uint32_t value);

// Sharing and serving.
BRIDGE_EXPORT void SetRoot(std::string path);
BRIDGE_EXPORT void AddSharePath(std::string localPath, std::string path);
BRIDGE_EXPORT void RemoveSharePath(std::string path);
BRIDGE_EXPORT void KillUser(uint32_t uid, uint32_t seconds);
BRIDGE_EXPORT void LimitSpeed(uint32_t uid, uint32_t bytesPerSecond);
BRIDGE_EXPORT void QueueUp(uint32_t uid);
BRIDGE_EXPORT void QueueDown(uint32_t uid);
BRIDGE_EXPORT void QueueKick(uint32_t uid);

// Downloads.
BRIDGE_EXPORT void DownloadFile(std::list<std::string>& urls, std::string localPath, std::string seedName,
                                std::string md5, bool preview);
BRIDGE_EXPORT void StopDownload(uint32_t sid, std::string localPath, bool deleteFile);

// Users and account.
BRIDGE_EXPORT void FindUser(uint32_t sid, uint32_t uid, std::string email, std::string name);
BRIDGE_EXPORT void FindRandomUsers(uint32_t sid);
BRIDGE_EXPORT void Neighbor(uint32_t sid);
BRIDGE_EXPORT void PublicIpUser(uint32_t sid);
BRIDGE_EXPORT void GoodSite(uint32_t sid);
BRIDGE_EXPORT void ManagerSite(uint32_t sid);
BRIDGE_EXPORT void RequestUserAddr(std::list<uint32_t>& uids);
BRIDGE_EXPORT void RequestUserInfo(uint32_t sid, std::list<uint32_t>& uids);
BRIDGE_EXPORT void GetQuestion(uint32_t uid);
BRIDGE_EXPORT void GetPassword(uint32_t uid, std::string answer);
BRIDGE_EXPORT void UpdateQA(std::string question, std::string answer);
BRIDGE_EXPORT void ChgPwd(std::string newPassword, std::string oldPassword);
BRIDGE_EXPORT void ChgName(std::string nickname);
BRIDGE_EXPORT void ChgAccount(std::string card, std::string serial, uint32_t money);
BRIDGE_EXPORT void LogClient(uint32_t uid, std::string log);
BRIDGE_EXPORT void Register(std::string nickname, std::string password, std::string email, std::string fourth,
                            std::string fifth, std::string question, std::string answer, std::string description);
BRIDGE_EXPORT void LoginByID(uint32_t uid, std::string password);
BRIDGE_EXPORT void LoginByEmail(std::string email, std::string password);

// Seeds and published URLs.
BRIDGE_EXPORT void NewSeed(uint32_t sid, std::string fileName, uint32_t fileSize, std::string md5,
                           std::list<std::string> urls, std::string description, bool directory);
BRIDGE_EXPORT void DelSeed(uint32_t sid, uint32_t seedNumber);
BRIDGE_EXPORT void MoveHot(uint32_t sid, uint32_t seedNumber);
BRIDGE_EXPORT void AddURL(uint32_t publisherUid, std::string fileName, std::string md5, std::string url);
BRIDGE_EXPORT void DeleteURL(uint32_t publisherUid, std::string fileName, std::string md5, std::string url);
BRIDGE_EXPORT void GetURL(uint32_t publisherUid, std::string fileName, std::string md5);

// Friends.
BRIDGE_EXPORT void AddFriend(uint32_t sid, uint32_t uid, std::string name);
BRIDGE_EXPORT void DelFriend(uint32_t sid, uint32_t uid);
BRIDGE_EXPORT void GetFriendDesc(uint32_t sid, uint32_t uid);
BRIDGE_EXPORT void GetFriendFriends(uint32_t sid, uint32_t uid);
// The groups of "Doc/Friends.txt" changed (a group added, renamed or deleted, a friend moved):
// the service takes the file over into its copy ("SYNCFRIENDS"; no answer).
BRIDGE_EXPORT void SyncFriends();

// Messages for other peers and the heartbeat server, relayed by the service ("Cmd" "MSG").
BRIDGE_EXPORT void Chat(uint32_t uid, std::string text);
BRIDGE_EXPORT void ReqDescribe(uint32_t sid, uint32_t unused, uint32_t uid);
BRIDGE_EXPORT void ReqDir(uint32_t sid, uint32_t unused, uint32_t uid, std::string path, bool unusedFlag);
BRIDGE_EXPORT void DownloadDir(uint32_t sid, uint32_t unused, uint32_t uid, std::string localPath, std::string path,
                               uint32_t unusedNumber);
BRIDGE_EXPORT void ReqFileMd5(uint32_t sid, uint32_t unused, uint32_t uid, std::string path);
BRIDGE_EXPORT void ReqFriend(uint32_t sid, uint32_t unused, uint32_t uid);
BRIDGE_EXPORT void ReqQueue(uint32_t unused, uint32_t uid, std::string extra);
BRIDGE_EXPORT void ReQueue(uint32_t unused, uint32_t uid, std::string extra);
BRIDGE_EXPORT void Punish(uint32_t unused, std::string who, std::string days, std::string type, std::string why);
BRIDGE_EXPORT void UnPunish(uint32_t unused, std::string who);
BRIDGE_EXPORT void Multicast(uint32_t unused, std::string content);
// Empties uids.
BRIDGE_EXPORT void ContactList(uint32_t unused, std::list<uint32_t>& uids);

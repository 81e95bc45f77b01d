#pragma once
// The one table of the bridge binding: a row per export of the bridge library, from which the
// wrappers of BridgeBinding are declared and defined. Columns:
//   export       the export's name; the wrapper is "Bridge" followed by it
//   result       what the wrapper returns: bool (the request was handed to the bridge), the
//                export's own int or text, or nothing
//   not loaded   the wrapper's result while the library is not loaded (no box is shown)
//   missing      the box text when the export is missing (kNamedText: the export's name, a
//                blank and "Function can not be found in dll"); the wrapper then returns false,
//                -6, "" or nothing
//   gate         kLoggedIn: false at once, without a box, while the user is not logged in
//   parameters   the wrapper's parameters; texts are copied into the export's arguments, and a
//                list is the wrapper's own copy, of which the export gets a reference; a user id
//                is a UserId, whose number the export gets (a list of them as a list of numbers)
//   arguments    what the export is called with, in its order

#include <cstdint>
#include <list>
#include <string>

#include "common/user_id.h"
#include "platform/window_messages.h"

// clang-format off
#define VORN_BRIDGE_WRAPPERS(X)                                                                                      \
  /* start, windows and shut-down */                                                                                 \
  X(CommunicateWithVornSvr, int32_t, {-7},    kNamedText, kAnyTime, (), ())                                          \
  X(SetMainFrm,             bool,    {false}, kNamedText, kAnyTime, (platform::HWND window), (window))               \
  X(SetReqFileMd5HWnd,      bool,    {false}, kNamedText, kAnyTime, (platform::HWND window), (window))               \
  X(SetRequestSelfState,    bool,    {false}, kNamedText, kAnyTime, (bool on), (on))                                 \
  X(SetExit,                bool,    {false}, kNamedText, kAnyTime, (), ())                                          \
  X(GetString,              std::string, {},  kNamedText, kAnyTime, (const std::string& name), (name))               \
  X(SetString,              bool,    {false}, kNamedText, kAnyTime,                                                  \
    (const std::string& name, const std::string& value), (name, value))                                              \
  /* service control and status */                                                                                   \
  X(GetFtpStatus,           bool,    {false}, kNamedText, kAnyTime, (), ())                                          \
  X(GetQueStatus,           bool,    {false}, kNamedText, kAnyTime, (), ())                                          \
  X(GetSelfStatus,          bool,    {false}, kNamedText, kAnyTime, (), ())                                          \
  X(GetDownloadState,       bool,    {false}, kNamedText, kAnyTime, (), ())                                          \
  X(StopService,            bool,    {true},  "Function can not be found in dll", kAnyTime, (), ())                  \
  X(NewVersion,             bool,    {false}, kNamedText, kAnyTime, (), ())                                          \
  X(SetDirSvr,              bool,    {false}, kNamedText, kAnyTime, (), ())                                          \
  X(DisableScreenSaveModel, bool,    {false}, kNamedText, kAnyTime, (uint32_t value), (value))                       \
  X(SetMaxConnection,       void,    {},      kNamedText, kAnyTime, (uint32_t value), (value))                       \
  X(SetLimitBPS,            void,    {},      kNamedText, kAnyTime, (uint32_t value), (value))                       \
  X(SetFileLimit,           void,    {},      kNamedText, kAnyTime, (uint32_t value), (value))                       \
  X(SetDownloadMaxSize,     void,    {},      kNamedText, kAnyTime, (uint32_t value), (value))                       \
  X(SetVornPort,            void,    {},      kNamedText, kAnyTime, (uint32_t value), (value))                       \
  X(SetAdminPort,           void,    {},      kNamedText, kAnyTime, (uint32_t value), (value))                       \
  /* sharing and serving */                                                                                          \
  X(SetRoot,                bool,    {false}, "Function can not be found in dll", kAnyTime,                          \
    (const std::string& path), (path))                                                                               \
  X(AddSharePath,           bool,    {false}, "Function AddSharePath can not be found in dll", kAnyTime,             \
    (const std::string& localPath, const std::string& path), (localPath, path))                                      \
  X(RemoveSharePath,        bool,    {false}, "Function RemoveSharePath can not be found in dll", kAnyTime,          \
    (const std::string& path), (path))                                                                               \
  X(KillUser,               bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId uid, uint32_t seconds), (uid.value(), seconds))                                                          \
  X(LimitSpeed,             bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId uid, uint32_t bytesPerSecond), (uid.value(), bytesPerSecond))                                            \
  X(QueueUp,                bool,    {false}, kNamedText, kAnyTime, (UserId uid), (uid.value()))                     \
  X(QueueDown,              bool,    {false}, kNamedText, kAnyTime, (UserId uid), (uid.value()))                     \
  X(QueueKick,              bool,    {false}, kNamedText, kAnyTime, (UserId uid), (uid.value()))                     \
  /* downloads */                                                                                                    \
  X(DownloadFile,           bool,    {false}, kNamedText, kAnyTime,                                                  \
    (std::list<std::string> urls, const std::string& localPath, const std::string& seedName,                         \
     const std::string& md5, bool preview),                                                                          \
    (urls, localPath, seedName, md5, preview))                                                                       \
  X(StopDownload,           bool,    {false}, kNamedText, kAnyTime,                                                  \
    (uint32_t sid, const std::string& localPath, bool deleteFile), (sid, localPath, deleteFile))                     \
  /* users and account */                                                                                            \
  X(FindUser,               bool,    {false}, kNamedText, kAnyTime,                                                  \
    (uint32_t sid, UserId uid, const std::string& email, const std::string& name), (sid, uid.value(), email, name))  \
  X(FindRandomUsers,        bool,    {false}, kNamedText, kAnyTime, (), (0))                                         \
  X(Neighbor,               bool,    {false}, kNamedText, kAnyTime, (uint32_t sid), (sid))                           \
  X(PublicIpUser,           bool,    {false}, kNamedText, kAnyTime, (uint32_t sid), (sid))                           \
  X(GoodSite,               bool,    {false}, kNamedText, kAnyTime, (uint32_t sid), (sid))                           \
  X(ManagerSite,            bool,    {false}, kNamedText, kAnyTime, (uint32_t sid), (sid))                           \
  X(RequestUserAddr,        bool,    {false}, kNamedText, kAnyTime,                                                  \
    (std::list<UserId> uids), (Held(UserIdNumbers(uids))))                                                           \
  X(RequestUserInfo,        bool,    {false}, kNamedText, kLoggedIn,                                                 \
    (uint32_t sid, std::list<UserId> uids), (sid, Held(UserIdNumbers(uids))))                                        \
  X(GetQuestion,            bool,    {false}, kNamedText, kAnyTime, (UserId uid), (uid.value()))                     \
  X(GetPassword,            bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId uid, const std::string& answer), (uid.value(), answer))                                                  \
  X(UpdateQA,               bool,    {false}, kNamedText, kAnyTime,                                                  \
    (const std::string& question, const std::string& answer), (question, answer))                                    \
  X(ChgPwd,                 bool,    {false}, kNamedText, kAnyTime,                                                  \
    (const std::string& newPassword, const std::string& oldPassword), (newPassword, oldPassword))                    \
  X(ChgName,                bool,    {false}, kNamedText, kAnyTime, (const std::string& nickname), (nickname))       \
  X(ChgAccount,             bool,    {false}, kNamedText, kAnyTime,                                                  \
    (const std::string& card, const std::string& serial, uint32_t money), (card, serial, money))                     \
  X(LogClient,              bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId uid, const std::string& log), (uid.value(), log))                                                        \
  X(Register,               bool,    {false}, kNamedText, kAnyTime,                                                  \
    (const std::string& nickname, const std::string& password, const std::string& email,                             \
     const std::string& fourth, const std::string& fifth, const std::string& question,                               \
     const std::string& answer, const std::string& description),                                                     \
    (nickname, password, email, fourth, fifth, question, answer, description))                                       \
  X(LoginByID,              bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId uid, const std::string& password), (uid.value(), password))                                              \
  X(LoginByEmail,           bool,    {false}, kNamedText, kAnyTime,                                                  \
    (const std::string& email, const std::string& password), (email, password))                                      \
  /* seeds and published addresses */                                                                                \
  X(NewSeed,                bool,    {false}, kNamedText, kAnyTime,                                                  \
    (uint32_t sid, const std::string& fileName, uint32_t fileSize, const std::string& md5,                           \
     const std::list<std::string>& urls, const std::string& description, bool directory),                            \
    (sid, fileName, fileSize, md5, urls, description, directory))                                                    \
  X(DelSeed,                bool,    {false}, kNamedText, kAnyTime, (uint32_t sid, uint32_t seed), (sid, seed))      \
  X(MoveHot,                bool,    {false}, kNamedText, kAnyTime, (uint32_t sid, uint32_t seed), (sid, seed))      \
  X(AddURL,                 bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId publisher, const std::string& fileName, const std::string& md5, const std::string& url),                 \
    (publisher.value(), fileName, md5, url))                                                                         \
  X(DeleteURL,              bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId publisher, const std::string& fileName, const std::string& md5, const std::string& url),                 \
    (publisher.value(), fileName, md5, url))                                                                         \
  X(GetURL,                 bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId publisher, const std::string& fileName, const std::string& md5), (publisher.value(), fileName, md5))     \
  /* friends */                                                                                                      \
  X(AddFriend,              bool,    {false}, kNamedText, kAnyTime,                                                  \
    (uint32_t sid, UserId uid, const std::string& name), (sid, uid.value(), name))                                   \
  X(DelFriend,              bool,    {false}, kNamedText, kAnyTime, (uint32_t sid, UserId uid), (sid, uid.value()))  \
  X(GetFriendDesc,          bool,    {false}, kNamedText, kAnyTime, (uint32_t sid, UserId uid), (sid, uid.value()))  \
  X(GetFriendFriends,       bool,    {false}, kNamedText, kAnyTime, (uint32_t sid, UserId uid), (sid, uid.value()))  \
  X(SyncFriends,            bool,    {false}, kNamedText, kAnyTime, (), ())                                          \
  /* messages relayed to other peers */                                                                              \
  X(Chat,                   bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId uid, const std::string& text), (uid.value(), text))                                                      \
  X(ReqDescribe,            bool,    {false}, kNamedText, kAnyTime,                                                  \
    (uint32_t sid, UserId second, UserId uid), (sid, second.value(), uid.value()))                                   \
  X(ReqDir,                 bool,    {false}, kNamedText, kAnyTime,                                                  \
    (uint32_t sid, UserId second, UserId uid, const std::string& path, bool flag),                                   \
    (sid, second.value(), uid.value(), path, flag))                                                                  \
  X(DownloadDir,            bool,    {false}, kNamedText, kAnyTime,                                                  \
    (uint32_t sid, UserId second, UserId uid, const std::string& localPath, const std::string& path,                 \
     uint32_t number),                                                                                               \
    (sid, second.value(), uid.value(), localPath, path, number))                                                     \
  X(ReqFileMd5,             bool,    {false}, kNamedText, kAnyTime,                                                  \
    (uint32_t sid, UserId second, UserId uid, const std::string& path), (sid, second.value(), uid.value(), path))    \
  X(ReqFriend,              bool,    {false}, kNamedText, kLoggedIn,                                                 \
    (uint32_t sid, UserId second, UserId uid), (sid, second.value(), uid.value()))                                   \
  X(ReqQueue,               bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId first, UserId uid, const std::string& extra), (first.value(), uid.value(), extra))                       \
  X(ReQueue,                bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId first, UserId uid, const std::string& extra), (first.value(), uid.value(), extra))                       \
  X(Punish,                 bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId first, const std::string& who, const std::string& days, const std::string& type,                         \
     const std::string& why),                                                                                        \
    (first.value(), who, days, type, why))                                                                           \
  X(UnPunish,               bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId first, const std::string& who), (first.value(), who))                                                    \
  X(Multicast,              bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId first, const std::string& content), (first.value(), content))                                            \
  X(ContactList,            bool,    {false}, kNamedText, kAnyTime,                                                  \
    (UserId first, std::list<UserId> uids), (first.value(), Held(UserIdNumbers(uids))))
// clang-format on

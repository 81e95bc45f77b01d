/*
 * Gives the desktop program plain functions that build a command text and hand it to the library's
 * one AdminClient. A command export passes a small lambda to Send, directly or through a helper
 * for a common shape; Send builds the text and gives it to the client on the calling thread.
 * Messages meant for another peer or the heartbeat server are first wrapped by RelayEnvelope. The
 * command exports return nothing, so a caller learns neither a failure nor the answer from the
 * call itself. A few functions only set window handles and flags, and CommunicateWithVornSvr
 * starts the link.
 */
#include "bridge/api/bridge_exports.h"

#include <exception>

#include "bridge/admin_client.h"
#include "bridge/bridge_config_reader.h"
#include "bridge/command_text.h"
#include "common/answer_words.h"
#include "common/command_words.h"
#include "common/link_fields.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/program_dir.h"

using namespace bridgexml;

namespace {

// What the exports keep between calls, in the one instance of the library: the client and the
// clock and configuration reader it uses, made before it and so destroyed after it. Made when the
// library is loaded and destroyed when it is unloaded.
struct BridgeLibrary {
  platform::Clock clock;
  BridgeConfigReader config;
  AdminClient client{config, clock};
};

AdminClient& Client() {
  // A function-local static is made once even when several threads race to the first call, so
  // every export shares the same client, clock and configuration reader without a lock of its own.
  static BridgeLibrary library;
  return library.client;
}

// The constructor attribute runs this while the library is being loaded, so the client exists
// before the program can call an export and no export has to pay for making it.
__attribute__((constructor)) void MakeAtLoad() { Client(); }

// Builds a command and writes it; a failure to build loses the command like a failure to write.
template <class Build>
void Send(Build build) {
  // build runs inside the try and before Send returns, which is why the lambdas below may capture
  // their caller's parameters by reference. Keeping a lambda for later, in a queue or on another
  // thread, would leave those references dangling.
  try {
    Client().SendFrame(build());
  } catch (const std::exception& e) {
    // The caller is not told: the export returns as if the command had gone out, and this debug
    // line is the only trace of the loss.
    LogDebug("bridge: a command was not built: %s", e.what());
  }
}

void SendCommand(const char* word) {
  // Text() returns a reference into the temporary CommandText, but a lambda without a written
  // return type returns by value, so the string is copied before the temporary dies. Declaring the
  // lambda to return a reference would hand Send a dangling one. The same holds for each lambda
  // here that ends in Text().
  Send([&] { return CommandText(word).Text(); });
}

// For the settings that carry one number in the common value element. The number goes out in
// decimal and unchecked, so 0 and 4294967295 are both passed on as they are.
void SendValue(const char* word, uint32_t value) {
  Send([&] { return CommandText(word).Add(linkfield::kValue, value).Text(); });
}

// sid is the caller's request id. The reply dispatcher reads the same element from an answer and,
// for the routes that ask for it, hands it back with the window message, so the caller can match
// answer to request.
void SendWithSid(const char* word, uint32_t sid) {
  Send([&] { return CommandText(word).Add(linkfield::kSid, sid).Text(); });
}

void SendWithUid(const char* word, uint32_t uid) {
  Send([&] { return CommandText(word).Add(linkfield::kUid, uid).Text(); });
}

// The kind and the message go into the envelope as given. A sid of 0 is what the exports without a
// request id of their own pass.
void SendRelay(uint32_t sid, const char* kind, uint32_t uid, const std::string& message) {
  Send([&] { return RelayEnvelope(sid, kind, uid, message); });
}

// A request to the peer uid: "Fun", the request's own elements, then "SID".
void SendPeerRequest(uint32_t sid, uint32_t uid, const char* function, const std::string& elements) {
  // The request id is written twice: inside the inner text and again in the envelope around it.
  // With sid 5, uid 9 and no elements, the inner text is the function element and an id element
  // "5", and the envelope then holds id "5", the to-server kind, uid "9" and that inner text.
  Send([&] {
    const std::string inner =
        XmlMakeElement(linkfield::kFunction, function) + elements + XmlMakeElement(linkfield::kSid, UIntToString(sid));
    return RelayEnvelope(sid, answerword::kToServer, uid, inner);
  });
}

}  // namespace

int32_t CommunicateWithVornSvr() {
  try {
    // The address passed is this function's own, a place inside this library and not in the
    // program that loaded it. Any other function of the library would serve; one from the program
    // would not.
    return Client().Start(platform::LibraryProgramDirGbk(reinterpret_cast<const void*>(&CommunicateWithVornSvr)));
  } catch (const std::exception& e) {
    LogDebug("bridge: the link to the service did not start: %s", e.what());
    // An exception becomes -2, so it does not cross into the calling program; otherwise the result
    // is whatever Start returned.
    return -2;
  }
}

void SetMainFrm(platform::HWND window) { Client().Windows().mainWindow = window; }
void SetReqFileMd5HWnd(platform::HWND window) { Client().Windows().fileDigestWindow = window; }
// Besides storing the flag, this decides whether GetSelfStatus below sends anything.
void SetRequestSelfState(bool on) { Client().Windows().requestSelfState = on; }
void SetExit() { Client().SetExit(); }
std::string GetString(std::string name) { return {}; }
void SetString(std::string name, std::string value) {}

void GetFtpStatus() { SendCommand(cmdword::kGetFtpStatus); }
void GetQueStatus() { SendCommand(cmdword::kGetQueueStatus); }
void GetSelfStatus() {
  // With the flag off the call does nothing, and the program gets no sign that no status was asked
  // for.
  if (Client().Windows().requestSelfState) SendCommand(cmdword::kGetSelfStatus);
}
void GetDownloadState() { SendCommand(cmdword::kGetDownloadState); }
void StopService() { SendCommand(cmdword::kStopService); }
void NewVersion() { SendCommand(cmdword::kNewVersion); }
void SetDirSvr() { SendCommand(cmdword::kSendDirSvr); }
// Not sent through SendValue, because this command carries its number in an element of its own and
// not in the common value element.
void DisableScreenSaveModel(uint32_t value) {
  Send([&] { return CommandText(cmdword::kDisableScreenSaveModel).Add(linkfield::kDisable, value).Text(); });
}
void SetMaxConnection(uint32_t value) { SendValue(cmdword::kSetMaxConnection, value); }
void SetLimitBPS(uint32_t value) { SendValue(cmdword::kSetLimitBps, value); }
void SetFileLimit(uint32_t value) { SendValue(cmdword::kSetFileLimit, value); }
void SetDownloadMaxSize(uint32_t value) { SendValue(cmdword::kSetDownloadMaxSize, value); }
void SetVornPort(uint32_t value) { SendValue(cmdword::kSetVornPort, value); }
void SetAdminPort(uint32_t value) { SendValue(cmdword::kSetAdminPort, value); }

void SetRoot(std::string path) {
  Send([&] { return CommandText(cmdword::kSetRoot).Add(linkfield::kPath, path).Text(); });
}
void AddSharePath(std::string localPath, std::string path) {
  Send([&] {
    return CommandText(cmdword::kAddSharePath).Add(linkfield::kLocalPath, localPath).Add(linkfield::kPath, path).Text();
  });
}
void RemoveSharePath(std::string path) {
  Send([&] { return CommandText(cmdword::kRemoveSharePath).Add(linkfield::kPath, path).Text(); });
}
void KillUser(uint32_t uid, uint32_t seconds) {
  Send([&] {
    return CommandText(cmdword::kKillUser).Add(linkfield::kUid, uid).Add(linkfield::kSeconds, seconds).Text();
  });
}
void LimitSpeed(uint32_t uid, uint32_t bytesPerSecond) {
  Send([&] {
    return CommandText(cmdword::kLimitSpeed)
        .Add(linkfield::kUid, uid)
        .Add(linkfield::kBytesPerSecond, bytesPerSecond)
        .Text();
  });
}
void QueueUp(uint32_t uid) { SendWithUid(cmdword::kQueueUp, uid); }
void QueueDown(uint32_t uid) { SendWithUid(cmdword::kQueueDown, uid); }
void QueueKick(uint32_t uid) { SendWithUid(cmdword::kQueueKick, uid); }

// The sources become one container element with a child per URL in list order; an empty list gives
// an empty container. Unlike ContactList, this leaves the caller's list as it was. The preview
// element is written as "1" or left out, never as "0".
void DownloadFile(std::list<std::string>& urls, std::string localPath, std::string seedName, std::string md5,
                  bool preview) {
  Send([&] {
    const std::list<std::string> sources = urls;
    return CommandText(cmdword::kDownloadFile)
        .AddList(linkfield::kUrls, linkfield::kUrl, sources)
        .Add(linkfield::kLocalPath, localPath)
        .Add(linkfield::kSeedName, seedName)
        .Add(linkfield::kMd5, md5)
        .AddIf(preview, linkfield::kPreview, "1")
        .Text();
  });
}
// The delete flag is carried by the presence of an element with no value: true adds the empty
// element, false adds nothing at all.
void StopDownload(uint32_t sid, std::string localPath, bool deleteFile) {
  Send([&] {
    return CommandText(cmdword::kStopDownload)
        .Add(linkfield::kSid, sid)
        .Add(linkfield::kLocalPath, localPath)
        .AddIf(deleteFile, linkfield::kDelete, "")
        .Text();
  });
}

// A uid of 0 means that the search is not by id, and its element is sent empty instead of as "0".
// With uid 0 and a name the id element is empty; with uid 7 it holds "7". The email and name
// elements are written even when they are empty.
void FindUser(uint32_t sid, uint32_t uid, std::string email, std::string name) {
  Send([&] {
    return CommandText(cmdword::kFindUser)
        .Add(linkfield::kSid, sid)
        .Add(linkfield::kUid, uid == 0 ? std::string() : UIntToString(uid))
        .Add(linkfield::kEmailAddr, email)
        .Add(linkfield::kUserName, name)
        .Text();
  });
}
void FindRandomUsers(uint32_t sid) { SendWithSid(cmdword::kFindUsers, sid); }
void Neighbor(uint32_t sid) { SendWithSid(cmdword::kFindNeighbor, sid); }
void PublicIpUser(uint32_t sid) { SendWithSid(cmdword::kFindPublicIpUser, sid); }
void GoodSite(uint32_t sid) { SendWithSid(cmdword::kFindGoodSite, sid); }
void ManagerSite(uint32_t sid) { SendWithSid(cmdword::kFindManagerSite, sid); }
// The ids go directly into the command as numbered elements, not into a container as in
// RequestUserInfo: ids 7 and 9 give U0 holding 7 and U1 holding 9. Append is used because the
// elements are already formed.
void RequestUserAddr(std::list<uint32_t>& uids) {
  Send([&] { return CommandText(cmdword::kUserAddresses).Append(NumberedUserIds(uids)).Text(); });
}
void RequestUserInfo(uint32_t sid, std::list<uint32_t>& uids) {
  Send([&] {
    return CommandText(cmdword::kRequestUserInfo)
        .Add(linkfield::kSid, sid)
        .AddList(linkfield::kUids, linkfield::kUid, uids)
        .Text();
  });
}
void GetQuestion(uint32_t uid) { SendWithUid(cmdword::kGetQuestion, uid); }
void GetPassword(uint32_t uid, std::string answer) {
  Send([&] {
    return CommandText(cmdword::kGetPassword).Add(linkfield::kUid, uid).Add(linkfield::kAnswer, answer).Text();
  });
}
void UpdateQA(std::string question, std::string answer) {
  Send([&] {
    return CommandText(cmdword::kUpdateQa).Add(linkfield::kQuestion, question).Add(linkfield::kAnswer, answer).Text();
  });
}
// The new password comes first in the parameters but second in the command. Both are strings, so a
// call with the two swapped still compiles.
void ChgPwd(std::string newPassword, std::string oldPassword) {
  Send([&] {
    return CommandText(cmdword::kChangeMyPassword)
        .Add(linkfield::kOldPassword, oldPassword)
        .Add(linkfield::kNewPassword, newPassword)
        .Text();
  });
}
void ChgName(std::string nickname) {
  Send([&] { return CommandText(cmdword::kChangeMyName).Add(linkfield::kNewName, nickname).Text(); });
}
void ChgAccount(std::string card, std::string serial, uint32_t money) {
  Send([&] {
    return CommandText(cmdword::kChangeAccount)
        .Add(linkfield::kCard, card)
        .Add(linkfield::kSerial, serial)
        .Add(linkfield::kMoney, money)
        .Text();
  });
}
void LogClient(uint32_t uid, std::string log) {
  Send([&] { return CommandText(cmdword::kLogClient).Add(linkfield::kUid, uid).Add(linkfield::kLog, log).Text(); });
}
// The elements are not in parameter order: email goes before password, and the description before
// the question and answer. Match values by tag, not by position, when changing this.
void Register(std::string nickname, std::string password, std::string email, std::string fourth, std::string fifth,
              std::string question, std::string answer, std::string description) {
  Send([&] {
    return CommandText(cmdword::kRegister)
        .Add(linkfield::kNickname, nickname)
        .Add(linkfield::kEmail, email)
        .Add(linkfield::kPassword, password)
        .Add(linkfield::kDescribe, description)
        .Add(linkfield::kQ, question)
        .Add(linkfield::kA, answer)
        .Text();
  });
}
// Login by id and login by email send the same command word with the same three elements. The one
// of id and email that is not used is sent empty, which tells the two apart.
void LoginByID(uint32_t uid, std::string password) {
  Send([&] {
    return CommandText(cmdword::kLogin)
        .Add(linkfield::kUid, uid)
        .Add(linkfield::kEmailAddr, "")
        .Add(linkfield::kPassword, password)
        .Text();
  });
}
void LoginByEmail(std::string email, std::string password) {
  Send([&] {
    return CommandText(cmdword::kLogin)
        .Add(linkfield::kUid, "")
        .Add(linkfield::kEmailAddr, email)
        .Add(linkfield::kPassword, password)
        .Text();
  });
}

// fileSize is 32 bits wide, so 4294967295 is the largest size the command can carry. A directory
// is marked by the presence of an empty element, as in StopDownload.
void NewSeed(uint32_t sid, std::string fileName, uint32_t fileSize, std::string md5, std::list<std::string> urls,
             std::string description, bool directory) {
  Send([&] {
    return CommandText(cmdword::kNewSeed)
        .Add(linkfield::kSid, sid)
        .Add(linkfield::kFileName, fileName)
        .Add(linkfield::kFileSize, fileSize)
        .Add(linkfield::kMd5, md5)
        .AddList(linkfield::kUrls, linkfield::kUrl, urls)
        .Add(linkfield::kDescribe, description)
        .AddIf(directory, linkfield::kDirectory, "")
        .Text();
  });
}
void DelSeed(uint32_t sid, uint32_t seedNumber) {
  Send([&] {
    return CommandText(cmdword::kDelSeed).Add(linkfield::kSid, sid).Add(linkfield::kSeedNumber, seedNumber).Text();
  });
}
void MoveHot(uint32_t sid, uint32_t seedNumber) {
  Send([&] {
    return CommandText(cmdword::kHotSeed).Add(linkfield::kSid, sid).Add(linkfield::kSeedNumber, seedNumber).Text();
  });
}
void AddURL(uint32_t publisherUid, std::string fileName, std::string md5, std::string url) {
  Send([&] {
    return CommandText(cmdword::kAddUrl)
        .Add(linkfield::kPublishUid, publisherUid)
        .Add(linkfield::kSeedFileName, fileName)
        .Add(linkfield::kMd5, md5)
        .Add(linkfield::kUrl, url)
        .Text();
  });
}
void DeleteURL(uint32_t publisherUid, std::string fileName, std::string md5, std::string url) {
  Send([&] {
    return CommandText(cmdword::kDeleteUrl)
        .Add(linkfield::kPublishUid, publisherUid)
        .Add(linkfield::kSeedFileName, fileName)
        .Add(linkfield::kMd5, md5)
        .Text();
  });
}
void GetURL(uint32_t publisherUid, std::string fileName, std::string md5) {
  Send([&] {
    return CommandText(cmdword::kGetUrl)
        .Add(linkfield::kPublishUid, publisherUid)
        .Add(linkfield::kSeedFileName, fileName)
        .Add(linkfield::kMd5, md5)
        .Text();
  });
}

void AddFriend(uint32_t sid, uint32_t uid, std::string name) {
  Send([&] {
    return CommandText(cmdword::kAddFriend)
        .Add(linkfield::kSid, sid)
        .Add(linkfield::kUid, uid)
        .Add(linkfield::kName, name)
        .Text();
  });
}
void DelFriend(uint32_t sid, uint32_t uid) {
  Send([&] { return CommandText(cmdword::kDelFriend).Add(linkfield::kSid, sid).Add(linkfield::kUid, uid).Text(); });
}
// The id element goes before the request id here, the reverse of DelFriend and GetFriendFriends.
void GetFriendDesc(uint32_t sid, uint32_t uid) {
  Send([&] { return CommandText(cmdword::kGetFriendDesc).Add(linkfield::kUid, uid).Add(linkfield::kSid, sid).Text(); });
}
void SyncFriends() {
  Send([] { return CommandText(cmdword::kSyncFriends).Text(); });
}
void GetFriendFriends(uint32_t sid, uint32_t uid) {
  Send([&] {
    return CommandText(cmdword::kGetFriendFriends).Add(linkfield::kSid, sid).Add(linkfield::kUid, uid).Text();
  });
}

// The request id is 0, as a chat line has no answer to be matched with it.
void Chat(uint32_t uid, std::string text) { SendRelay(0, cmdword::kChatKind, uid, text); }
void ReqDescribe(uint32_t sid, uint32_t unused, uint32_t uid) { SendPeerRequest(sid, uid, cmdword::kReqDescribe, ""); }
// Shares its function word with DownloadDir. This one asks for a plain listing: the recursive
// element is "0" and there is no local path.
void ReqDir(uint32_t sid, uint32_t unused, uint32_t uid, std::string path, bool unusedFlag) {
  SendPeerRequest(sid, uid, cmdword::kReqDir,
                  XmlMakeElement(linkfield::kPeerPath, path) + XmlMakeElement(linkfield::kRecursive, "0"));
}
// The recursive "1" and the local path are what set this apart from ReqDir; both go out under the
// same function word.
void DownloadDir(uint32_t sid, uint32_t unused, uint32_t uid, std::string localPath, std::string path,
                 uint32_t unusedNumber) {
  SendPeerRequest(sid, uid, cmdword::kReqDir,
                  XmlMakeElement(linkfield::kPeerLocalPath, localPath) + XmlMakeElement(linkfield::kPeerPath, path) +
                      XmlMakeElement(linkfield::kRecursive, "1"));
}
void ReqFileMd5(uint32_t sid, uint32_t unused, uint32_t uid, std::string path) {
  SendPeerRequest(sid, uid, cmdword::kReqFileMd5, XmlMakeElement(linkfield::kPeerPath, path));
}
void ReqFriend(uint32_t sid, uint32_t unused, uint32_t uid) { SendPeerRequest(sid, uid, cmdword::kReqFriend, ""); }
// Builds its inner text by hand instead of through SendPeerRequest, so there is no request id
// inside it and the envelope's is 0. extra is placed between the function element and the closing
// Enter element exactly as given, so it must already be formed as elements.
void ReqQueue(uint32_t unused, uint32_t uid, std::string extra) {
  SendRelay(0, answerword::kToServer, uid, "<Fun>ReqQueue</Fun>" + extra + "<Enter/>");
}
// Sends exactly what ReqQueue sends; only the exported name differs.
void ReQueue(uint32_t unused, uint32_t uid, std::string extra) { ReqQueue(unused, uid, std::move(extra)); }
// The envelope's uid is 0 because the person meant is named inside the message, by who. The days
// are text and are passed on without being read as a number.
void Punish(uint32_t unused, std::string who, std::string days, std::string type, std::string why) {
  SendRelay(0, answerword::kPunish, 0,
            XmlMakeElement(linkfield::kPunishWho, who) + XmlMakeElement(linkfield::kPunishDays, days) +
                XmlMakeElement(linkfield::kPunishType, type) + XmlMakeElement(linkfield::kPunishWhy, why));
}
void UnPunish(uint32_t unused, std::string who) {
  SendRelay(0, answerword::kUnPunish, 0, XmlMakeElement(linkfield::kPunishWho, who));
}
// Addressed to uid 0, as the message is not for one peer.
void Multicast(uint32_t unused, std::string content) {
  SendRelay(0, cmdword::kMulticast, 0, XmlMakeElement(linkfield::kMulticastContent, content));
}
// Empties the caller's list. The message is built first because the numbered ids and the count are
// both read from the list: ids 7 and 9 give U0 with 7, U1 with 9 and a count of 2, and clearing
// earlier would send a count of 0. If building the message throws, the list is left as it was.
void ContactList(uint32_t unused, std::list<uint32_t>& uids) {
  Send([&] {
    const std::string message =
        NumberedUserIds(uids) + XmlMakeElement(linkfield::kUserCount, UIntToString(static_cast<uint32_t>(uids.size())));
    uids.clear();
    return RelayEnvelope(0, cmdword::kContactList, 0, message);
  });
}

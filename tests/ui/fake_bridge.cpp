// A bridge library for the binding's tests: every export records its call as one line,
// "Name(argument,argument,...)" (numbers in decimal, flags 0 or 1, lists as [a;b]), which the
// test reads through FakeBridgeCalls. Built a second time without CommunicateWithVornSvr
// (FAKE_BRIDGE_WITHOUT_COMMUNICATE). The tests also script it: the FakeBridgeSend exports deliver
// a registered message to the window given to SetMainFrm, with the payload forms the bridge uses
// (a SID, an answer text, a flag, the log-in and registration records).

#include <list>
#include <string>
#include <vector>

#include "bridge/api/bridge_exports.h"
#include "platform/window_messages.h"
#include "ui/core/reply_records.h"

namespace {

// One list for the whole library. Lines pile up in call order for as long as the library stays
// loaded, unless the list is emptied through the pointer from FakeBridgeCalls.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// The Text overloads must stand above Record: its template finds them by ordinary lookup where it
// is defined, as argument-dependent lookup would search only std for strings and lists. A bare
// string literal would choose the bool overload and be written as 1, so text has to arrive as
// std::string.
std::string Text(const std::string& value) { return value; }
std::string Text(bool value) { return value ? "1" : "0"; }
std::string Text(uint32_t value) { return std::to_string(value); }
template <class Item>
std::string Text(const std::list<Item>& items) {
  std::string text = "[";
  // The text starts as "[", so a size above 1 means an item is already there and a separator is
  // due: 5 and 6 give [5;6], an empty list gives [].
  for (const Item& item : items) text += (text.size() > 1 ? ";" : "") + Text(item);
  return text + "]";
}

// Joins the arguments in the order given, so KillUser with 7 and 60 becomes "KillUser(7,60)" and a
// call without arguments "SyncFriends()". Nothing is quoted or escaped: a comma inside a text
// looks just like a separator.
template <class... Args>
void Record(const char* name, const Args&... args) {
  std::string line = std::string(name) + "(";
  // With no arguments the fold below expands to nothing and leaves this variable unread, hence the
  // attribute.
  [[maybe_unused]] bool first = true;
  ((line += (first ? "" : ",") + Text(args), first = false), ...);
  Calls().push_back(line + ")");
}

// Stays 0 until SetMainFrm stores a window, so a test has to call that before any of the
// FakeBridgeSend exports can reach its window.
platform::HWND& MainWindow() {
  static platform::HWND window = 0;
  return window;
}

// Passes the addresses of the SID and the payload, not their values. Both belong to the caller and
// may be temporaries that end with the call, so a receiver that needs them later must copy them
// while handling the message.
template <class Payload>
platform::LRESULT Deliver(const char* name, const uint32_t* sid, const Payload& payload) {
  return platform::SendMessageA(MainWindow(), platform::RegisterWindowMessageA(name),
                                reinterpret_cast<platform::WPARAM>(sid), reinterpret_cast<platform::LPARAM>(&payload));
}

}  // namespace

// C linkage keeps the names unmangled, so they can be looked up by plain name. It also rules out
// overloading, which is why each payload form has an export of its own name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT std::vector<std::string>* FakeBridgeCalls() { return &Calls(); }

// An answer text, with wParam pointing to the SID when withSid is set (else 0).
FAKE_EXPORT platform::LRESULT FakeBridgeSendText(const char* name, bool withSid, uint32_t sid,
                                                 const std::string& text) {
  // The parameter's own address is sent, so a SID of 0 with withSid set still arrives as a
  // non-null pointer, distinct from no SID at all.
  return Deliver(name, withSid ? &sid : nullptr, text);
}
FAKE_EXPORT platform::LRESULT FakeBridgeSendFlag(const char* name, bool success) {
  // The payload is exactly one byte holding 0 or 1, so the receiver must read no more than a byte
  // from the address.
  const unsigned char flag = success ? 1 : 0;
  return Deliver(name, nullptr, flag);
}
FAKE_EXPORT platform::LRESULT FakeBridgeSendLogin(const std::string& errorText) {
  // Only the error text varies; the record's two other values are sent as 0.
  return Deliver("Login", nullptr, LoginReply{errorText, 0, 0});
}
FAKE_EXPORT platform::LRESULT FakeBridgeSendRegister(const std::string& errorText, uint32_t uid) {
  return Deliver("Register", nullptr, RegisterReply{errorText, uid});
}
// A message without payload ("SockError").
FAKE_EXPORT platform::LRESULT FakeBridgeSendNone(const char* name) {
  // Deliver would put a payload address into lParam, so this message is sent directly with both
  // parameters 0.
  return platform::SendMessageA(MainWindow(), platform::RegisterWindowMessageA(name), 0, 0);
}

#ifndef FAKE_BRIDGE_WITHOUT_COMMUNICATE
int32_t CommunicateWithVornSvr() {
  Record("CommunicateWithVornSvr");
  return 1;
}
#endif
void SetMainFrm(platform::HWND window) {
  Record("SetMainFrm", window);
  MainWindow() = window;
}
void SetReqFileMd5HWnd(platform::HWND window) { Record("SetReqFileMd5HWnd", window); }
void SetRequestSelfState(bool on) { Record("SetRequestSelfState", on); }
void SetExit() { Record("SetExit"); }
std::string GetString(std::string name) {
  // The answer is built from the name, so a test can tell that both the argument and the result
  // crossed the binding: "port" comes back as "value of port".
  Record("GetString", name);
  return "value of " + name;
}
void SetString(std::string name, std::string value) { Record("SetString", name, value); }
void GetFtpStatus() { Record("GetFtpStatus"); }
void GetQueStatus() { Record("GetQueStatus"); }
void GetSelfStatus() { Record("GetSelfStatus"); }
void GetDownloadState() { Record("GetDownloadState"); }
void StopService() { Record("StopService"); }
void NewVersion() { Record("NewVersion"); }
void SetDirSvr() { Record("SetDirSvr"); }
void DisableScreenSaveModel(uint32_t value) { Record("DisableScreenSaveModel", value); }
void SetMaxConnection(uint32_t value) { Record("SetMaxConnection", value); }
void SetLimitBPS(uint32_t value) { Record("SetLimitBPS", value); }
void SetFileLimit(uint32_t value) { Record("SetFileLimit", value); }
void SetDownloadMaxSize(uint32_t value) { Record("SetDownloadMaxSize", value); }
void SetVornPort(uint32_t value) { Record("SetVornPort", value); }
void SetAdminPort(uint32_t value) { Record("SetAdminPort", value); }
void SetRoot(std::string path) { Record("SetRoot", path); }
// Both paths are strings, so swapping them would still compile; the order in the recorded line is
// what shows it.
void AddSharePath(std::string localPath, std::string path) { Record("AddSharePath", localPath, path); }
void RemoveSharePath(std::string path) { Record("RemoveSharePath", path); }
void KillUser(uint32_t uid, uint32_t seconds) { Record("KillUser", uid, seconds); }
void LimitSpeed(uint32_t uid, uint32_t bytesPerSecond) { Record("LimitSpeed", uid, bytesPerSecond); }
void QueueUp(uint32_t uid) { Record("QueueUp", uid); }
void QueueDown(uint32_t uid) { Record("QueueDown", uid); }
void QueueKick(uint32_t uid) { Record("QueueKick", uid); }
void DownloadFile(std::list<std::string>& urls, std::string localPath, std::string seedName, std::string md5,
                  bool preview) {
  // Recorded before the list is emptied, otherwise the line would show [] for the addresses.
  Record("DownloadFile", urls, localPath, seedName, md5, preview);
  urls.clear();  // the wrapper's own copy: the caller's list must not change
}
void StopDownload(uint32_t sid, std::string localPath, bool deleteFile) {
  Record("StopDownload", sid, localPath, deleteFile);
}
// An empty text leaves nothing between its commas: SID 1 and user 7 with no email or name give
// "FindUser(1,7,,)".
void FindUser(uint32_t sid, uint32_t uid, std::string email, std::string name) {
  Record("FindUser", sid, uid, email, name);
}
void FindRandomUsers(uint32_t sid) { Record("FindRandomUsers", sid); }
void Neighbor(uint32_t sid) { Record("Neighbor", sid); }
void PublicIpUser(uint32_t sid) { Record("PublicIpUser", sid); }
void GoodSite(uint32_t sid) { Record("GoodSite", sid); }
void ManagerSite(uint32_t sid) { Record("ManagerSite", sid); }
void RequestUserAddr(std::list<uint32_t>& uids) { Record("RequestUserAddr", uids); }
void RequestUserInfo(uint32_t sid, std::list<uint32_t>& uids) { Record("RequestUserInfo", sid, uids); }
void GetQuestion(uint32_t uid) { Record("GetQuestion", uid); }
void GetPassword(uint32_t uid, std::string answer) { Record("GetPassword", uid, answer); }
void UpdateQA(std::string question, std::string answer) { Record("UpdateQA", question, answer); }
// The new password comes before the old one, here and in the recorded line.
void ChgPwd(std::string newPassword, std::string oldPassword) { Record("ChgPwd", newPassword, oldPassword); }
void ChgName(std::string nickname) { Record("ChgName", nickname); }
void ChgAccount(std::string card, std::string serial, uint32_t money) { Record("ChgAccount", card, serial, money); }
void LogClient(uint32_t uid, std::string log) { Record("LogClient", uid, log); }
// All eight arguments are strings, so the compiler cannot catch a wrong order; the recorded line
// keeps the order of the parameters.
void Register(std::string nickname, std::string password, std::string email, std::string fourth, std::string fifth,
              std::string question, std::string answer, std::string description) {
  Record("Register", nickname, password, email, fourth, fifth, question, answer, description);
}
void LoginByID(uint32_t uid, std::string password) { Record("LoginByID", uid, password); }
void LoginByEmail(std::string email, std::string password) { Record("LoginByEmail", email, password); }
// The list is written in brackets in its own place and the flag comes last, as in
// "NewSeed(1,a,10,m,[u;v],d,0)".
void NewSeed(uint32_t sid, std::string fileName, uint32_t fileSize, std::string md5, std::list<std::string> urls,
             std::string description, bool directory) {
  Record("NewSeed", sid, fileName, fileSize, md5, urls, description, directory);
}
void DelSeed(uint32_t sid, uint32_t seedNumber) { Record("DelSeed", sid, seedNumber); }
void MoveHot(uint32_t sid, uint32_t seedNumber) { Record("MoveHot", sid, seedNumber); }
void AddURL(uint32_t publisherUid, std::string fileName, std::string md5, std::string url) {
  Record("AddURL", publisherUid, fileName, md5, url);
}
void DeleteURL(uint32_t publisherUid, std::string fileName, std::string md5, std::string url) {
  Record("DeleteURL", publisherUid, fileName, md5, url);
}
void GetURL(uint32_t publisherUid, std::string fileName, std::string md5) {
  Record("GetURL", publisherUid, fileName, md5);
}
void AddFriend(uint32_t sid, uint32_t uid, std::string name) { Record("AddFriend", sid, uid, name); }
void DelFriend(uint32_t sid, uint32_t uid) { Record("DelFriend", sid, uid); }
void GetFriendDesc(uint32_t sid, uint32_t uid) { Record("GetFriendDesc", sid, uid); }
void GetFriendFriends(uint32_t sid, uint32_t uid) { Record("GetFriendFriends", sid, uid); }
void SyncFriends() { Record("SyncFriends"); }
void Chat(uint32_t uid, std::string text) { Record("Chat", uid, text); }
// Unused arguments are recorded as well, so the user id is the third value in the line, not the
// second.
void ReqDescribe(uint32_t sid, uint32_t unused, uint32_t uid) { Record("ReqDescribe", sid, unused, uid); }
void ReqDir(uint32_t sid, uint32_t unused, uint32_t uid, std::string path, bool unusedFlag) {
  Record("ReqDir", sid, unused, uid, path, unusedFlag);
}
void DownloadDir(uint32_t sid, uint32_t unused, uint32_t uid, std::string localPath, std::string path,
                 uint32_t unusedNumber) {
  Record("DownloadDir", sid, unused, uid, localPath, path, unusedNumber);
}
void ReqFileMd5(uint32_t sid, uint32_t unused, uint32_t uid, std::string path) {
  Record("ReqFileMd5", sid, unused, uid, path);
}
void ReqFriend(uint32_t sid, uint32_t unused, uint32_t uid) { Record("ReqFriend", sid, unused, uid); }
// This and ReQueue take the same parameters and differ by one letter, so only the recorded name
// shows which of the two was reached.
void ReqQueue(uint32_t unused, uint32_t uid, std::string extra) { Record("ReqQueue", unused, uid, extra); }
void ReQueue(uint32_t unused, uint32_t uid, std::string extra) { Record("ReQueue", unused, uid, extra); }
void Punish(uint32_t unused, std::string who, std::string days, std::string type, std::string why) {
  Record("Punish", unused, who, days, type, why);
}
void UnPunish(uint32_t unused, std::string who) { Record("UnPunish", unused, who); }
void Multicast(uint32_t unused, std::string content) { Record("Multicast", unused, content); }
void ContactList(uint32_t unused, std::list<uint32_t>& uids) {
  Record("ContactList", unused, uids);
  // As in DownloadFile, emptied after recording so that a list shared with the caller would show
  // up as changed.
  uids.clear();
}

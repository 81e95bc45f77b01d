/*
 * Handler calls made through the three window interfaces end in one object and one list, so a test
 * can check their order even across interfaces. Most lines are a fixed word, often followed by a
 * colon and the arguments, and Calls and Count pick them out by that beginning. Plain queries
 * leave no line and answer from public fields that the test sets before it runs a handler. Sounds
 * are kept in a list of their own, and messages posted to a window handle are turned into text by
 * a reader the test supplies. Nothing here takes a lock, so a test must not read a list while
 * another thread may still add to it.
 */
#pragma once
// Stand-ins for what the main frame's handlers act on: every call on windows recorded as one
// line, the answers scripted by the test; the sound player's files; and a window of the program
// that asked for an answer and records what it receives.

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "platform/window_messages.h"
#include "ui/core/sound_player.h"
#include "ui/link/frame_windows.h"

namespace testsupport {

// Every call the handlers make on windows, one line each, and the answers the test scripts.
class RecordedWindows : public StatusWindows, public PeopleWindows, public BroadcastWindows {
 public:
  std::vector<std::string> calls;
  // With the defaults the handlers find every part of the frame present; a test clears one flag to
  // reach the path for a missing part.
  bool panes = true;
  bool downloadView = true;
  bool rightView = true;
  bool leftView = true;
  bool bottomView = true;
  // StartTrayBlink only records its call and does not add to this set, so a test that needs a kind
  // to count as blinking inserts it here.
  std::set<int> blinking;
  // Set by the test and also changed by EndService and StartService.
  bool serviceRunning = true;
  platform::HWND friendsPage = 0;
  std::set<UserId> chatWindows;
  // While false, AskOkCancel records the question and drops its action, as if the user had
  // cancelled.
  bool answerOk = false;

  // The calls that begin with prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    // Only the start of a line is compared: "status:" does not find "own-status", but "close"
    // finds both "close" and "close-for-update". An empty prefix returns every line.
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }
  size_t Count(const std::string& prefix) const { return Calls(prefix).size(); }

  // StatusWindows
  bool HasAllPanes() const override { return panes; }
  bool HasDownloadView() const override { return downloadView; }
  bool HasRightView() const override { return rightView; }
  void SetStatusText(const std::string& text) override { calls.push_back("status:" + text); }
  void ShowOwnStatus() override { calls.push_back("own-status"); }
  bool IsTrayBlinking(int kind) const override { return blinking.count(kind) != 0; }
  void SetTrayOnline(bool online) override { calls.push_back(std::string("tray-online:") + (online ? "1" : "0")); }
  void SetFrameTimer(int id, int64_t ms) override {
    calls.push_back("set-timer:" + std::to_string(id) + "," + std::to_string(ms));
  }
  void KillFrameTimer(int id) override { calls.push_back("kill-timer:" + std::to_string(id)); }
  void SetSearchUrl(const std::string& url) override { calls.push_back("search-url:" + url); }
  void SetSearchMd5Url(const std::string& url) override { calls.push_back("md5-url:" + url); }
  void StartBroadcast() override { calls.push_back("broadcast"); }
  void StartNeighbourThread() override { calls.push_back("neighbours"); }
  void ShowSensitiveFilesWarning(const std::string& caption, const std::string&) override {
    calls.push_back("warning:" + caption);
  }
  void RestoreUnfinishedTasks() override { calls.push_back("restore-tasks"); }
  // Only the last part of the folder is kept, so "/tmp/t/history" gives "history" and the line
  // does not depend on where the test put its directory. A folder ending in a slash would give an
  // empty name.
  void InitHistory(UserId uid, const std::string& folder) override {
    calls.push_back("history:" + ToString(uid) + "," + std::filesystem::path(folder).filename().string());
  }
  void OpenFormPage(const std::string& form) override { calls.push_back("form:" + form); }
  void RestartAllTasks() override { calls.push_back("restart-tasks"); }
  void ShowDownloadStates(const std::vector<DownloadStateItem>& states) override {
    calls.push_back("download-states:" + std::to_string(states.size()));
  }
  void ShowTaskOver(const TaskOverInfo& info) override { calls.push_back("task-over:" + info.localPath); }
  void SetUploadTexts(const std::string& rate, const std::string& count) override {
    calls.push_back("upload:" + rate + "|" + count);
  }
  bool ServiceRunning() override { return serviceRunning; }
  // The flag changes along with the record, so a handler that asks ServiceRunning after this call
  // sees the service stopped.
  void EndService() override {
    calls.push_back("end-service");
    serviceRunning = false;
  }
  void StartService() override {
    calls.push_back("start-service");
    serviceRunning = true;
  }
  void CloseForUpdate() override { calls.push_back("close-for-update"); }

  // PeopleWindows
  bool HasLeftView() const override { return leftView; }
  bool HasBottomView() const override { return bottomView; }
  void ShowMessageBox(const std::string& caption, const std::string& text) override {
    calls.push_back("box:" + caption + "|" + text);
  }
  void StartTrayBlink(int kind) override { calls.push_back("blink:" + std::to_string(kind)); }
  void ShowLoginDialog() override { calls.push_back("login-dialog"); }
  void ReloadFriends(UserId uid) override { calls.push_back("reload-friends:" + ToString(uid)); }
  bool DeliverToChatWindow(UserId uid, const std::string&) override {
    // With no window for this user the call leaves no line, and false tells the caller that nobody
    // took the text.
    if (!chatWindows.count(uid)) return false;
    calls.push_back("chat-window:" + ToString(uid));
    return true;
  }
  void QueuePendingMessage(const std::string& text, int kind) override {
    calls.push_back("pending:" + std::to_string(kind) + "|" + text);
  }
  void SetOnlineText(const std::string& text) override { calls.push_back("online:" + text); }
  platform::HWND FriendsPageWindow() const override { return friendsPage; }
  void ShowUserList(UserListKind kind, const std::vector<UserInfoItem>& users) override {
    // The kind is written as its enum number and the users as a count: three users under the kind
    // of value 1 give "users:1,3".
    calls.push_back("users:" + std::to_string(static_cast<int>(kind)) + "," + std::to_string(users.size()));
  }
  void AddRequestedUserInfo(const std::vector<UserInfoItem>& users) override {
    calls.push_back("user-info:" + std::to_string(users.size()));
  }
  void ShowFriend(const FriendInfo& info) override { calls.push_back("friend:" + ToString(info.uid)); }
  void ShowDescription(const DescribeInfo& info) override { calls.push_back("describe:" + info.statement); }

  // BroadcastWindows
  void AskOkCancel(const std::string& caption, const std::string&, std::function<void()> onOk) override {
    // Recorded before the action runs, so lines added by onOk follow the question. The action runs
    // inside this call, not later.
    calls.push_back("ask:" + caption);
    if (answerOk) onOk();
  }
  void OpenWebAddress(const std::string& address) override { calls.push_back("open:" + address); }
  void CloseProgram() override { calls.push_back("close"); }
  void ShowTopAdvert(const std::string& address) override { calls.push_back("top-ad:" + address); }
  void SetIntroduce(const std::string& text) override { calls.push_back("introduce:" + text); }
  bool ShowTextPopup(const std::string&, const std::string& text) override {
    calls.push_back("text-popup:" + text);
    return true;
  }
  bool ShowPagePopup(const std::string&, const std::string& address) override {
    calls.push_back("page-popup:" + address);
    return true;
  }
};

class RecordedSound : public SoundPlayer {
 public:
  std::vector<std::string> played;
  // Nothing is played; the directory is dropped so that expectations need only the file name.
  void Play(const std::string& path) override { played.push_back(std::filesystem::path(path).filename().string()); }
};

// A window of the program that asked for an answer: records the messages it receives.
class AskingWindow {
 public:
  // The receiver's callback holds this object's address and its own copy of read, so the object
  // must stay where it is until its destructor has run.
  explicit AskingWindow(std::function<std::string(platform::UINT, platform::LPARAM)> read)
      : hwnd_(platform::CreateMessageReceiver([this, read](platform::UINT m, platform::WPARAM, platform::LPARAM l) {
          // The message is turned into text while it is being handled, so the test keeps a string
          // and need not look at what the parameter refers to afterwards.
          received.push_back(read(m, l));
          return platform::LRESULT{0};
        })) {}
  // The receiver is destroyed here, before the members are, so the list its callback writes to
  // still exists at that point.
  ~AskingWindow() { platform::DestroyMessageReceiver(hwnd_); }
  platform::HWND Handle() const { return hwnd_; }
  // Declared before hwnd_ so that it is constructed before the receiver that writes to it; members
  // are initialised in the order of their declaration.
  std::vector<std::string> received;

 private:
  platform::HWND hwnd_;
};

}  // namespace testsupport

#pragma once
// What the main frame's handlers of registered messages do to windows, as small interfaces: the
// main frame implements them over its views, dialogs, tray, timers and the service program;
// tests implement them with recorders, so every handler runs without a display.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "platform/window_messages.h"
#include "ui/core/reply_records.h"

// The service's state and transfers.
class StatusWindows {
 public:
  virtual ~StatusWindows() = default;

  // The main frame and all five panes have windows (answers before that are dropped).
  virtual bool HasAllPanes() const = 0;
  virtual bool HasDownloadView() const = 0;
  virtual bool HasRightView() const = 0;

  virtual void SetStatusText(const std::string& text) = 0;
  virtual void ShowOwnStatus() = 0;
  // Tray animations: 0 logging in, 1 a chat message waits, 2 a friend notice waits.
  virtual bool IsTrayBlinking(int kind) const = 0;
  virtual void SetTrayOnline(bool online) = 0;
  virtual void SetFrameTimer(int id, int64_t periodMs) = 0;
  virtual void KillFrameTimer(int id) = 0;

  // The search library's addresses.
  virtual void SetSearchUrl(const std::string& url) = 0;
  virtual void SetSearchMd5Url(const std::string& url) = 0;

  // The first log-in's steps.
  virtual void StartBroadcast() = 0;
  virtual void StartNeighbourThread() = 0;
  // The warning of sensitive files in the share, shown once the handler has returned.
  virtual void ShowSensitiveFilesWarning(const std::string& caption, const std::string& text) = 0;
  // The unfinished tasks of the last run, offered once the handler has returned (it asks).
  virtual void RestoreUnfinishedTasks() = 0;
  virtual void InitHistory(UserId uid, const std::string& folder) = 0;
  // The right view's tab strip opens a page that posts the form text (kind 5).
  virtual void OpenFormPage(const std::string& form) = 0;
  virtual void RestartAllTasks() = 0;

  // The download view and the right view.
  virtual void ShowDownloadStates(const std::vector<DownloadStateItem>& states) = 0;
  virtual void ShowTaskOver(const TaskOverInfo& info) = 0;
  virtual void SetUploadTexts(const std::string& rate, const std::string& count) = 0;

  // The service program of this program folder.
  virtual bool ServiceRunning() = 0;
  virtual void EndService() = 0;
  virtual void StartService() = 0;
  // The close path, for the update hand-over: the program closes in order and leaves the
  // service running, without a question that could keep it open.
  virtual void CloseForUpdate() = 0;
};

// Which of the my-network tree's user lists an answer fills.
enum class UserListKind { Neighbours, IndependentSites, GoodSites, ManagerSites };

// Accounts and people.
class PeopleWindows {
 public:
  virtual ~PeopleWindows() = default;

  virtual bool HasLeftView() const = 0;
  virtual bool HasBottomView() const = 0;

  // The program's message box with an OK button (modal).
  virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void ShowOwnStatus() = 0;
  virtual void SetTrayOnline(bool online) = 0;
  virtual void StartTrayBlink(int kind) = 0;
  virtual void KillFrameTimer(int id) = 0;
  // The log-in dialog, modal.
  virtual void ShowLoginDialog() = 0;

  virtual void ReloadFriends(UserId uid) = 0;
  // Hands a relayed chat text to the open chat window of uid; false when none is open.
  virtual bool DeliverToChatWindow(UserId uid, const std::string& text) = 0;
  // kind 0 a chat message, 1 a friend notice; the tray blinks until the user opens it.
  virtual void QueuePendingMessage(const std::string& text, int kind) = 0;
  virtual void SetOnlineText(const std::string& text) = 0;

  // The friends page of the left view.
  virtual platform::HWND FriendsPageWindow() const = 0;
  virtual void ShowUserList(UserListKind kind, const std::vector<UserInfoItem>& users) = 0;
  virtual void AddRequestedUserInfo(const std::vector<UserInfoItem>& users) = 0;
  virtual void ShowFriend(const FriendInfo& info) = 0;
  virtual void ShowDescription(const DescribeInfo& info) = 0;
};

// Server broadcasts.
class BroadcastWindows {
 public:
  virtual ~BroadcastWindows() = default;

  // The program's message box with OK and Cancel, shown once the handler that asks has returned;
  // onOk runs when the user chose OK.
  virtual void AskOkCancel(const std::string& caption, const std::string& text, std::function<void()> onOk) = 0;
  // Opens a web address in the user's browser (well-formed addresses only).
  virtual void OpenWebAddress(const std::string& address) = 0;
  // The main frame's close path.
  virtual void CloseProgram() = 0;
  virtual void ShowTopAdvert(const std::string& address) = 0;
  virtual void SetIntroduce(const std::string& text) = 0;
  // The frame keeps one notification pop-up: these replace nothing while one is open (false).
  virtual bool ShowTextPopup(const std::string& title, const std::string& text) = 0;
  virtual bool ShowPagePopup(const std::string& title, const std::string& address) = 0;
};

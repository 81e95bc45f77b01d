#pragma once
// The main frame's side of its registered-message handlers: it owns the handlers of the service's
// state, the account and people messages and the server broadcasts, and carries out what they
// decide on the frame, its views, tray and timers, the service program, the libraries and the
// message boxes: the top view's status line, the bottom bar's online count and introduction line,
// the right view's service-status page and the posted online report. The people side is reached
// through the left view's friends page (FriendsPage), the download side through the download pane
// (DownloadPane) and the log-in dialog through the page dialogs. The top view has no advertisement browser yet, so an
// advertisement broadcast only rewrites the remote settings.

#include <deque>
#include <functional>
#include <string>

#include <wx/weakref.h>

#include "common/user_id.h"
#include "ui/core/frame_timers.h"
#include "ui/link/account_message_handlers.h"
#include "ui/link/frame_message_routes.h"
#include "ui/link/server_broadcast_handler.h"
#include "ui/link/service_state_handlers.h"
#include "ui/skin/notify_popup_wnd.h"

class AppServices;
class CMainFrame;
class FriendsPage;

// Closes a pop-up of the main window that is still up as the window goes: its page panel (the
// program's browser, which holds the window's context) at once, the pop-up itself at the next
// idle time, its timer stopped now. Nothing happens for a pop-up already gone.
void ClosePopupWithMainWindow(CNotifyPopupWnd* popup);

class FrameMessageLink : public StatusWindows, public PeopleWindows, public BroadcastWindows {
 public:
  FrameMessageLink(CMainFrame& frame, AppServices& services, FrameTimers& timers);
  // Closes a broadcast pop-up that is still up: a top-level window left open would keep the
  // program running after its main window closed, and its clock reads the services through this.
  ~FrameMessageLink();

  // Hands every handler to add (the frame's table of registered messages).
  void Register(const RegisterFrameHandler& add);
  // Timers 3 and 7 are the handlers'; false for any other id.
  bool OnTimer(int id);
  // The online report (the close path sends it with false).
  void ReportOnlineState(bool online) { state_.ReportOnlineState(online); }
  // Starts the worker that fetches the advertisement pages (once, when the frame is made).
  void StartAdvertPages();
  bool UpdatePending() const { return frameState_.updatePending; }
  CNotifyPopupWnd* BroadcastPopup() const { return popup_.get(); }

  // StatusWindows
  bool HasAllPanes() const override;
  bool HasDownloadView() const override;
  bool HasRightView() const override;
  void SetStatusText(const std::string& text) override;
  void ShowOwnStatus() override;
  bool IsTrayBlinking(int kind) const override;
  void SetTrayOnline(bool online) override;
  void SetFrameTimer(int id, int64_t periodMs) override;
  void KillFrameTimer(int id) override;
  void SetSearchUrl(const std::string& url) override;
  void SetSearchMd5Url(const std::string& url) override;
  void StartBroadcast() override;
  void StartNeighbourThread() override;
  void ShowSensitiveFilesWarning(const std::string& caption, const std::string& text) override;
  void RestoreUnfinishedTasks() override;
  void InitHistory(UserId uid, const std::string& folder) override;
  void OpenFormPage(const std::string& form) override;
  void RestartAllTasks() override;
  void ShowDownloadStates(const std::vector<DownloadStateItem>& states) override;
  void ShowTaskOver(const TaskOverInfo& info) override;
  void SetUploadTexts(const std::string& rate, const std::string& count) override;
  bool ServiceRunning() override;
  void EndService() override;
  void StartService() override;
  void CloseForUpdate() override;

  // PeopleWindows
  bool HasLeftView() const override;
  bool HasBottomView() const override;
  void ShowMessageBox(const std::string& caption, const std::string& text) override;
  void StartTrayBlink(int kind) override;
  void ShowLoginDialog() override;
  void ReloadFriends(UserId uid) override;
  bool DeliverToChatWindow(UserId uid, const std::string& text) override;
  void QueuePendingMessage(const std::string& text, int kind) override;
  void SetOnlineText(const std::string& text) override;
  platform::HWND FriendsPageWindow() const override;
  void ShowUserList(UserListKind kind, const std::vector<UserInfoItem>& users) override;
  void AddRequestedUserInfo(const std::vector<UserInfoItem>& users) override;
  void ShowFriend(const FriendInfo& info) override;
  void ShowDescription(const DescribeInfo& info) override;

  // BroadcastWindows
  void AskOkCancel(const std::string& caption, const std::string& text, std::function<void()> onOk) override;
  void OpenWebAddress(const std::string& address) override;
  void CloseProgram() override;
  void ShowTopAdvert(const std::string& address) override;
  void SetIntroduce(const std::string& text) override;
  bool ShowTextPopup(const std::string& title, const std::string& text) override;
  bool ShowPagePopup(const std::string& title, const std::string& address) override;

 private:
  NotifyPopupEnv PopupEnv() const;
  // The left view's friends page; null while there is none.
  FriendsPage* Friends() const;
  bool ShowPopup(CNotifyPopupWnd* popup, const std::string& title);
  // Runs a box or dialog that a handler asked for once the handler has returned, one after
  // another in the order asked (a later one waits for the earlier to end, never opens over it);
  // none once the program is closing.
  void AfterHandler(std::function<void()> show);
  void RunAfterHandlers();

  CMainFrame& frame_;
  AppServices& services_;
  FrameTimers& timers_;
  FrameLinkState frameState_;
  ServiceStateHandlers state_;
  AccountMessageHandlers account_;
  ServerBroadcastHandler broadcast_;
  wxWeakRef<CNotifyPopupWnd> popup_;
  std::deque<std::function<void()>> afterHandlers_;
  bool runningAfterHandlers_ = false;
};

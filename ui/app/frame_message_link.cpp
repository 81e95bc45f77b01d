#include "ui/app/frame_message_link.h"

#include <ctime>

#include "common/gbk_text.h"
#include "common/http_get.h"
#include "common/log.h"
#include "ui/app/app_services.h"
#include "ui/app/frame_tray.h"
#include "ui/app/main_frame.h"
#include "ui/views/core/advert_pages.h"
#include "ui/core/tray_animation.h"
#include "ui/core/user_names.h"
#include "ui/core/web_helpers.h"
#include "ui/link/broadcast_binding.h"
#include "ui/link/history_binding.h"
#include "ui/views/bottom_view.h"
#include "ui/views/download_pane.h"
#include "ui/views/left_view.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/right_view.h"
#include "ui/views/vorn_tab.h"
#include "ui/views/vorn_view.h"

namespace {

// A day: an advertisement file fetched today is not fetched again.
constexpr int kAdvertPeriodHours = 24;

}  // namespace

FrameMessageLink::FrameMessageLink(CMainFrame& frame, AppServices& services, FrameTimers& timers)
    : frame_(frame),
      services_(services),
      timers_(timers),
      state_(services.State(), frameState_, *this, services.Bridge(), services.Messages(), GetVersionString()),
      account_(services.State(), frameState_, *this, services.Bridge(), services.Sound(), services.Messages(),
               services.Keeper()),
      broadcast_(services.State(), *this, services.Remote(), GetVersionString()) {
  // The tray starts with the logging-in animation while the service logs in by itself.
  frameState_.loggingIn = frame.IsTrayBlinking(TrayAnimator::kLoggingIn);
}

void ClosePopupWithMainWindow(CNotifyPopupWnd* popup) {
  if (!popup) return;
  if (wxWindow* page = popup->PagePanel()) page->Destroy();
  popup->Close(true);
}

FrameMessageLink::~FrameMessageLink() { ClosePopupWithMainWindow(popup_.get()); }

void FrameMessageLink::Register(const RegisterFrameHandler& add) {
  RegisterFrameMessageRoutes(services_.Messages(), state_, account_, broadcast_, services_.Answers(), add);
}

bool FrameMessageLink::OnTimer(int id) {
  switch (id) {
    case kRestartGuardTimer:
      state_.OnRestartGuardTimer();
      return true;
    case kNeighbourTimer:
      // Once: the my-network tree's neighbour branch open, and its own request for the sites.
      timers_.Kill(kNeighbourTimer);
      if (FriendsPage* friends = Friends()) friends->ExpandNeighbors();
      services_.Bridge().BridgeNeighbor(0);
      return true;
    default:
      return false;
  }
}

void FrameMessageLink::StartAdvertPages() {
  StartAdvertWorker(services_.State().programDir, AdvertFetchPlan(services_.Remote()),
                    // The worker may outlive the frame: it holds nothing of it, and reads the wall clock itself.
                    [](const std::string& url, const std::string& path) {
                      HttpGetToFileUi(url, path, kAdvertPeriodHours, std::time(nullptr));
                    });
}

// ---- StatusWindows ----

bool FrameMessageLink::HasAllPanes() const {
  return frame_.GetVornView() && frame_.GetLeftView() && frame_.GetRightView() && frame_.GetDownloadView() &&
         frame_.GetBottomView();
}
bool FrameMessageLink::HasDownloadView() const { return frame_.GetDownloadView() != nullptr; }
bool FrameMessageLink::HasRightView() const { return frame_.GetRightView() != nullptr; }
void FrameMessageLink::SetStatusText(const std::string& text) { frame_.SetStatusText(text); }
void FrameMessageLink::ShowOwnStatus() { frame_.ShowOwnStatus(); }
bool FrameMessageLink::IsTrayBlinking(int kind) const { return frame_.IsTrayBlinking(kind); }
void FrameMessageLink::SetTrayOnline(bool online) {
  // The end of the logging-in animation has shown the online picture already.
  TrayAnimator& tray = frame_.Tray().Animator();
  if (online && tray.ShowsOnline() && !tray.IsBlinking(TrayAnimator::kNewMessage) &&
      !tray.IsBlinking(TrayAnimator::kAddedAsFriend)) {
    return;
  }
  frame_.SetTrayOnline(online);
}

void FrameMessageLink::SetFrameTimer(int id, int64_t periodMs) {
  // Timer 0 is the tray's logging-in animation, which runs its own timer.
  if (id == kLoggingInTimer) {
    frame_.Tray().Animator().StartTrayBlink(TrayAnimator::kLoggingIn);
    return;
  }
  timers_.Set(id, periodMs, services_.Clock().NowMs());
}

void FrameMessageLink::KillFrameTimer(int id) {
  if (id == kLoggingInTimer) {
    frame_.Tray().Animator().LoggedIn();
    return;
  }
  timers_.Kill(id);
}

void FrameMessageLink::SetSearchUrl(const std::string& url) { services_.Search().SetSearchURL(url); }
void FrameMessageLink::SetSearchMd5Url(const std::string& url) { services_.Search().SetSearchMD5URL(url); }

void FrameMessageLink::StartBroadcast() {
  VornAppState& app = services_.State();
  const BrocastUser user{frame_.GetMessageHandle(), app.selfStatus.uid, app.selfStatus.nickname, app.localIp,
                         app.selfStatus.level};
  StartVornBrocast(services_.Brocast(), app.installDir, user, services_.Boxes());
  app.broadcastStarted = true;
}

// The bridge only writes the request, so it goes out from here at once.
void FrameMessageLink::StartNeighbourThread() { services_.Bridge().BridgeNeighbor(1); }

void FrameMessageLink::ShowSensitiveFilesWarning(const std::string& caption, const std::string& text) {
  ShowMessageBox(caption, text);
}

// It asks whether to go on with them: after the handler, in turn with the boxes asked before.
void FrameMessageLink::RestoreUnfinishedTasks() {
  AfterHandler([this] {
    if (DownloadPane* view = frame_.GetDownloadView()) view->RestoreUnfinishedTasks();
  });
}

void FrameMessageLink::InitHistory(UserId uid, const std::string& folder) {
  KavelProfileInit(services_.Kavel(), static_cast<int32_t>(uid.value()), folder);
}

// The strip posts the form from a page it never shows; the next page opened closes it.
void FrameMessageLink::OpenFormPage(const std::string& form) {
  CRightView* right = frame_.GetRightView();
  CVornTab* tabs = right ? right->GetTabs() : nullptr;
  if (!tabs) return;
  LogDebug("Vorn: online report posted\n");
  tabs->OpenPage(form, kPostPage);
}

void FrameMessageLink::RestartAllTasks() {
  if (DownloadPane* view = frame_.GetDownloadView()) view->RestartAllTasks();
}

void FrameMessageLink::ShowDownloadStates(const std::vector<DownloadStateItem>& states) {
  if (DownloadPane* view = frame_.GetDownloadView()) view->OnDownloadStates(states);
}

void FrameMessageLink::ShowTaskOver(const TaskOverInfo& info) {
  if (DownloadPane* view = frame_.GetDownloadView()) view->OnTaskOver(info);
}

void FrameMessageLink::SetUploadTexts(const std::string& rate, const std::string& count) {
  if (DownloadPane* view = frame_.GetDownloadView()) {
    view->SetUploadRateText(rate);
    view->SetUploadCountText(count);
  }
}

bool FrameMessageLink::ServiceRunning() { return services_.Service().IsRunning(); }
void FrameMessageLink::EndService() { services_.Service().Stop(); }
void FrameMessageLink::StartService() { services_.Service().Start(); }
void FrameMessageLink::CloseForUpdate() { frame_.CloseForUpdate(); }

// ---- PeopleWindows ----

bool FrameMessageLink::HasLeftView() const { return frame_.GetLeftView() != nullptr; }
bool FrameMessageLink::HasBottomView() const { return frame_.GetBottomView() != nullptr; }

// Shown once the handler has returned: the library thread that sent the message goes on reading
// (a later close request for an update among what it reads) while the box is open. A program
// that is closing by then shows it no more.
void FrameMessageLink::ShowMessageBox(const std::string& caption, const std::string& text) {
  AfterHandler([this, caption, text] { services_.Boxes().ShowPlainBox(caption, text); });
}

void FrameMessageLink::AfterHandler(std::function<void()> show) {
  afterHandlers_.push_back(std::move(show));
  if (!runningAfterHandlers_ && afterHandlers_.size() == 1) frame_.CallAfter([this] { RunAfterHandlers(); });
}

void FrameMessageLink::RunAfterHandlers() {
  if (runningAfterHandlers_) return;
  runningAfterHandlers_ = true;
  // One asked for while another is open joins the queue and runs after it from here.
  while (!afterHandlers_.empty()) {
    std::function<void()> show = std::move(afterHandlers_.front());
    afterHandlers_.pop_front();
    if (!services_.State().closing.IsSet()) show();
  }
  runningAfterHandlers_ = false;
}

void FrameMessageLink::StartTrayBlink(int kind) { frame_.StartTrayBlink(kind); }

// The log-in dialog of the people pages, after the box that said what went wrong.
void FrameMessageLink::ShowLoginDialog() {
  AfterHandler([this] { frame_.Context().pageDialogs.RunDialog(ProgramDialog::Login, nullptr); });
}

void FrameMessageLink::ReloadFriends(UserId) {
  if (CLeftView* left = frame_.GetLeftView()) left->ReloadFriends();
}

bool FrameMessageLink::DeliverToChatWindow(UserId uid, const std::string& text) {
  FriendsPage* friends = Friends();
  return friends && friends->DeliverChatMessage(uid, text);
}

// Kept by the my-network page until the user opens it (0 a chat, 1 a friend notice); the page
// makes the tray blink meanwhile.
void FrameMessageLink::QueuePendingMessage(const std::string& text, int kind) {
  if (CLeftView* left = frame_.GetLeftView()) left->QueuePendingMessage(text, kind);
}

void FrameMessageLink::SetOnlineText(const std::string& text) {
  LogDebug("Vorn: %s\n", text.c_str());
  if (CBottomView* bottom = frame_.GetBottomView()) bottom->SetOnlineText(text);
}

platform::HWND FrameMessageLink::FriendsPageWindow() const {
  const FriendsPage* friends = Friends();
  return friends ? friends->GetRequestHandle() : 0;
}

void FrameMessageLink::ShowUserList(UserListKind kind, const std::vector<UserInfoItem>& users) {
  FriendsPage* friends = Friends();
  if (!friends) return;
  switch (kind) {
    case UserListKind::Neighbours:
      friends->OnFindNeighbor(users);
      break;
    case UserListKind::IndependentSites:
      friends->OnFindPublicIPUser(users);
      break;
    case UserListKind::GoodSites:
      friends->OnFindGoodSite(users);
      break;
    case UserListKind::ManagerSites:
      friends->OnFindManagerSite(users);
      break;
  }
}

void FrameMessageLink::AddRequestedUserInfo(const std::vector<UserInfoItem>& users) {
  if (FriendsPage* friends = Friends()) friends->OnRequestUserInfo(users);
}

void FrameMessageLink::ShowFriend(const FriendInfo& info) {
  if (FriendsPage* friends = Friends()) friends->OnAckFriend(info);
}

void FrameMessageLink::ShowDescription(const DescribeInfo& info) {
  if (FriendsPage* friends = Friends()) friends->OnAckDescribe(info);
}

FriendsPage* FrameMessageLink::Friends() const {
  CLeftView* left = frame_.GetLeftView();
  return left ? left->GetFriendsPage() : nullptr;
}

// ---- BroadcastWindows ----

void FrameMessageLink::AskOkCancel(const std::string& caption, const std::string& text, std::function<void()> onOk) {
  AfterHandler([this, caption, text, onOk = std::move(onOk)] {
    if (services_.Boxes().Ask(caption, text, kBoxOkCancel) == 1) onOk();
  });
}

void FrameMessageLink::OpenWebAddress(const std::string& address) {
  OpenLinkAddress(address, LinkTarget::Web, frame_.Context().launch);
}

void FrameMessageLink::CloseProgram() { frame_.DoClose(); }
void FrameMessageLink::ShowTopAdvert(const std::string& address) {
  if (CVornView* top = frame_.GetVornView()) top->ShowAdvertPage(address);
}
void FrameMessageLink::SetIntroduce(const std::string& text) {
  if (CBottomView* bottom = frame_.GetBottomView()) bottom->SetIntroduce(text);
}

NotifyPopupEnv FrameMessageLink::PopupEnv() const {
  return NotifyPopupEnv{services_.Skin(),   services_.State().settings.options,
                        &services_.Sound(), [this] { return services_.Clock().NowMs(); },
                        frame_.PagePanel(), frame_.Context().launch};
}

// The frame keeps one broadcast pop-up: while it is up, a further broadcast is only logged.
bool FrameMessageLink::ShowPopup(CNotifyPopupWnd* popup, const std::string& title) {
  popup->SetPopupTitle(title);
  popup_ = popup;
  popup->Start();
  popup->Show();
  LogDebug("Vorn: broadcast pop-up shown\n");
  return true;
}

bool FrameMessageLink::ShowTextPopup(const std::string& title, const std::string& text) {
  if (popup_) return false;
  return ShowPopup(CNotifyPopupWnd::WithAdvert(PopupEnv(), text), title);
}

bool FrameMessageLink::ShowPagePopup(const std::string& title, const std::string& address) {
  if (popup_) return false;
  return ShowPopup(CNotifyPopupWnd::WithPage(PopupEnv(), address), title);
}

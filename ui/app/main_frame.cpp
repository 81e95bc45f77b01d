#include "ui/app/main_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/region.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "ui/app/app_services.h"
#include "ui/app/custom_url_opener.h"
#include "ui/app/desktop_session.h"
#include "ui/app/frame_timers.h"
#include "ui/app/frame_message_link.h"
#include "ui/app/frame_panes.h"
#include "ui/app/frame_tray.h"
#include "ui/app/frame_waiting_messages.h"
#include "ui/app/window_drag.h"
#include "ui/core/menu_command_ids.h"
#include "ui/views/core/own_status_line.h"
#include "ui/core/reply_parsers.h"
#include "ui/core/service_program.h"
#include "ui/core/user_names.h"
#include "ui/link/broadcast_binding.h"
#include "ui/link/message_copies.h"
#include "ui/link/message_payloads.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/skin/skin_splitter_wnd.h"
#include "ui/skin/work_area.h"
#include "ui/views/bottom_view.h"
#include "ui/views/download_pane.h"
#include "ui/views/html_ctrl.h"
#include "ui/views/left_view.h"
#include "ui/views/right_view.h"
#include "ui/views/view_dialogs.h"
#include "ui/views/vorn_view.h"

namespace {

constexpr int kMiddleGap = 6;
constexpr int kInnerGap = 4;

// The views whose first paint the frame waits for (the download view starts without room).
enum PaintedView { kTop, kLeft, kRight, kBottom, kViewCount };
constexpr unsigned kAllPainted = (1u << kViewCount) - 1;

}  // namespace

CMainFrame::CMainFrame(AppServices& services, const WindowMakers& makers, TraySink* tray)
    : MessageWindow(services.Delivery(), services.State().closing, FrameMessageCopier(services.Messages()),
                    MergeFrameMessages),
      services_(services),
      makers_(makers),
      panes_(std::make_unique<FramePanes>(*this)),
      dialogs_(std::make_unique<ViewDialogs>(context_, makers.console)),
      context_(services.MakeViewContext(*this, *panes_, *dialogs_, makers)),
      pagePanel_(BrowserPagePanel(context_)) {
  VornAppState& app = services.State();
  const WindowRect& placement = app.settings.window.rect;
  Create(nullptr, wxID_ANY, "OrvikVorn", wxPoint(placement.left, placement.top),
         wxSize(placement.right, placement.bottom), wxBORDER_NONE | wxFRAME_SHAPED | wxCLIP_CHILDREN);
  app.fit.restore = PixelRect::FromSize(placement.left, placement.top, placement.right, placement.bottom);
  SetMinSize(MinimumSize());
  CreateViews();

  wxAcceleratorEntry keys[] = {{wxACCEL_ALT, WXK_F4, wxID_CLOSE}};
  SetAcceleratorTable(wxAcceleratorTable(1, keys));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { DoClose(); }, wxID_CLOSE);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { DoClose(); });
  Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
  Bind(wxEVT_ICONIZE, [this](wxIconizeEvent& event) {
    if (!event.IsIconized()) Refresh();
    event.Skip();
  });

  timers_.SetOnChange([this] { ScheduleTimers(); });
  pump_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PumpTimers(); });
  closeStep_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ContinueCloseForUpdate(); });
  tray_ = std::make_unique<FrameTray>(
      *this, services, timers_, tray, [this] { RestoreWindow(); }, [this](int id) { RunCommand(id); },
      [this] {
        if (left_) OpenWaitingMessages(context_, *left_);
      });
  tray_->Animator().Add(app.settings.options.autoLogin != 0);
  if (IsWindowFittedToWorkArea(this)) {
    app.fit.fitted = true;
    const WindowRect defaults = DefaultUISettings(services.Desktop()).window.rect;
    app.fit.restore = PixelRect::FromSize(defaults.left, defaults.top, defaults.right, defaults.bottom);
  }
  const int64_t now = services.Clock().NowMs();
  timers_.Set(kTimerLoginNotice, kLoginNoticeMs, now);
  timers_.Set(kTimerStartUrl, kStartUrlMs, now);
  link_ = std::make_unique<FrameMessageLink>(*this, services, timers_);
  RegisterHandlers();
  link_->StartAdvertPages();
  LayOut();
}

CMainFrame::~CMainFrame() {
  // The log-in notice reads the clock through this window and shows its page with its context.
  ClosePopupWithMainWindow(notice_.get());
  ReleaseMessageHandle();
  pump_.Stop();
  timers_.SetOnChange(nullptr);
}

void CMainFrame::CreateViews() {
  const COLORREF splitter = services_.State().splitterColor;
  outer_ = new CSkinSplitterWnd;
  outer_->SetBkColor(splitter);
  outer_->SetThin(true);
  outer_->CreateStatic(this, 3, 1);
  middle_ = new CSkinSplitterWnd;
  middle_->SetBkColor(splitter);
  middle_->SetGap(kMiddleGap);
  middle_->CreateStatic(outer_, 1, 2);
  inner_ = new CSkinSplitterWnd;
  inner_->SetBkColor(splitter);
  inner_->SetGap(kInnerGap);
  inner_->CreateStatic(middle_, 2, 1);

  top_ = new CVornView(outer_, context_);
  left_ = new CLeftView(middle_, context_);
  right_ = new CRightView(inner_, context_);
  download_ = makers_.downloadPane.MakeDownloadPane(inner_, context_);
  bottom_ = new CBottomView(outer_, context_);
  outer_->SetPane(0, 0, top_);
  outer_->SetPane(1, 0, middle_);
  outer_->SetPane(2, 0, bottom_);
  middle_->SetPane(0, 0, left_);
  middle_->SetPane(0, 1, inner_);
  inner_->SetPane(0, 0, right_);
  inner_->SetPane(1, 0, download_->GetWindow());

  top_->SetPaintedHook([this] { ViewPainted(kTop); });
  left_->SetPaintedHook([this] { ViewPainted(kLeft); });
  right_->SetPaintedHook([this] { ViewPainted(kRight); });
  bottom_->SetPaintedHook([this] { ViewPainted(kBottom); });
}

// The registered messages: the probe between two starts of the program, and the service's
// answers and notices and the server broadcasts, which FrameMessageLink's handlers take.
void CMainFrame::RegisterHandlers() {
  const UiMessageTable& messages = services_.Messages();
  const platform::UINT probe = messages[UiMessage::CustomProtocol];
  OnMessage(probe, [probe](platform::WPARAM, platform::LPARAM) { return static_cast<platform::LRESULT>(probe); });
  link_->Register([this](platform::UINT message, FrameHandler handler) { OnMessage(message, std::move(handler)); });
  // The service's answers to what the service settings dialog sent, while it waits for them.
  OnMessage(messages[UiMessage::SettingReply], [this](platform::WPARAM, platform::LPARAM lParam) {
    dialogs_->OnSettingReply(ReplyTextOf(lParam));
    return platform::LRESULT{0};
  });
  OnMessage(messages[UiMessage::SetRoot], [this](platform::WPARAM, platform::LPARAM lParam) {
    dialogs_->OnShareRootReply(FlagOf(lParam));
    return platform::LRESULT{0};
  });
}

DialogOpener& CMainFrame::Dialogs() { return *dialogs_; }

wxSize CMainFrame::MinimumSize() const {
  const WindowRect defaults = DefaultUISettings(services_.Desktop()).window.rect;
  return wxSize(defaults.right, defaults.bottom);
}

void CMainFrame::OnSize(wxSizeEvent&) {
  LayOut();
  CutCorners();
}

void CMainFrame::LayOut() {
  const wxSize client = GetClientSize();
  if (const auto sizes = layout_.Resize({0, 0, client.x, client.y}, middle_->GetColumnSize(0))) ApplySizes(*sizes);
  outer_->SetSize(0, 0, client.x, client.y);
}

void CMainFrame::ApplySizes(const FramePaneSizes& sizes) {
  outer_->SetRowInfo(0, sizes.topRow, 0);
  outer_->SetRowInfo(1, sizes.middleRow, 0);
  middle_->SetColumnInfo(0, sizes.leftColumn, 0);
  inner_->SetRowInfo(0, sizes.rightRow, 0);
}

void CMainFrame::ShowLeftPane(bool show) {
  if (const auto width = layout_.ShowLeftPane(show, middle_->GetColumnSize(0))) middle_->SetColumnInfo(0, *width, 0);
}

void CMainFrame::ShowDownloadPane(bool show) {
  if (const auto height = layout_.ShowDownloadPane(show, GetClientSize().y, inner_->GetRowSize(0))) {
    inner_->SetRowInfo(0, *height, 0);
  }
}

int CMainFrame::SetPaneSizes(int leftWidth, int rightHeight) {
  const FrameLayout::PaneChange change = layout_.SetPaneSizes(leftWidth, rightHeight, GetClientSize().y);
  if (change.leftColumn) middle_->SetColumnInfo(0, *change.leftColumn, 0);
  if (change.rightRow) inner_->SetRowInfo(0, *change.rightRow, 0);
  return 0;
}

// The window without the part of each 12 x 12 corner square that lies outside the circle of
// radius 12 in that corner.
void CMainFrame::CutCorners() { CutRoundedCorners(*this, kCornerRadius); }

void CMainFrame::ViewPainted(int view) {
  if (paintedViews_ == kAllPainted) return;
  paintedViews_ |= 1u << view;
  if (paintedViews_ == kAllPainted && firstPaint_) firstPaint_();
}

void CMainFrame::ChangeSkin(const std::string& skinType) {
  services_.SwitchSkin(skinType);
  const COLORREF splitter = services_.State().splitterColor;
  for (CSkinSplitterWnd* s : {outer_, middle_, inner_}) s->SetBkColor(splitter);
  top_->ReloadSkin();
  left_->ReloadSkin();
  right_->ReloadSkin();
  download_->ReloadSkin();
  bottom_->ReloadSkin();
  Refresh();
  right_->Hide();
  right_->Show();
}

// The close path: the unfinished downloads are offered for saving (saved without a question when
// the close cannot be called off) and the user is reported
// offline (also when the user called the close off at the question, which ends the path there),
// then the program is closing: the broadcasts end, the service's start with the desktop
// session follows the setting, the tray icon goes, the settings are saved with the skin folder
// relative to the program folder, the service is stopped when the user asked for it (unless an
// update is being installed), the program's modeless windows close, and the window goes.
void CMainFrame::DoClose() {
  if (closed_) return;
  bool saved = true;
  if (download_ && forcedClose_)
    download_->KeepUnfinishedTasks();
  else if (download_)
    saved = download_->SaveUnfinishedTasks();
  link_->ReportOnlineState(false);
  if (!saved) return;
  VornAppState& app = services_.State();
  app.closing.Set();
  closed_ = true;
  if (app.broadcastStarted) {
    EndVornBrocast(services_.Brocast(), app.installDir, services_.Boxes());
    app.broadcastStarted = false;
  }
  // The entry starts the service for this program folder; a folder the local network prepared
  // leaves the user's entry alone.
  if (app.config.desktopEntries) {
    const char* home = std::getenv("VORN_HOME");
    SetAutoStart(app.settings.options.autoStartServer != 0, home ? home : "");
  }
  tray_->Animator().Remove();

  CUISettings settings = app.settings;
  const wxRect rect = GetScreenRect();
  settings.window.rect = {rect.x, rect.y, rect.width, rect.height};
  settings.window.skinDir = RelativeSkinFolder(app);
  settings.window.skinType = app.skinType;
  SaveUISettings(settings, app.programDir, app.savePath);
  const bool updating = updatePending_ || link_->UpdatePending();
  if (app.settings.options.closeSvrWhenClose && !updating) StopServiceAtClose();

  CloseModelessDialogs();
  ReleaseMessageHandle();
  pump_.Stop();
  Iconize(true);
  Destroy();
}

void CMainFrame::CloseModelessDialogs() {
  const std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  for (wxWindow* window : windows) {
    auto* dialog = dynamic_cast<CSkinDialog*>(window);
    if (dialog && !dialog->IsModal() && !dialog->IsBeingDeleted()) dialog->Close(true);
  }
}

// Stopped through the bridge when it is there; a bridge that is missing or cannot pass the
// command on counts as a failure, and the service is ended directly.
void CMainFrame::StopServiceAtClose() {
  BridgeBinding& bridge = services_.Bridge();
  if (bridge.IsLoaded() && bridge.BridgeStopService()) return;
  services_.Service().Stop();
}

namespace {

// Ends the innermost modal dialog of the program (the last one made that runs modal), as its
// cancel would. False when none runs.
bool EndInnermostModal() {
  for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
    auto* dialog = dynamic_cast<wxDialog*>(*it);
    if (dialog != nullptr && dialog->IsModal()) {
      dialog->EndModal(wxID_CANCEL);
      return true;
    }
  }
  return false;
}

}  // namespace

void CMainFrame::CloseForUpdate() {
  updatePending_ = true;
  forcedClose_ = true;
  ContinueCloseForUpdate();
}

// A modal dialog's loop that was ended returns to the dialog's caller only after it has handled
// what is queued, so the close goes on from a timer, whose turn comes from the loop that runs
// then: the window and its dialogs go from the loop outside, never under a dialog's caller.
void CMainFrame::ContinueCloseForUpdate() {
  const void* active = wxEventLoopBase::GetActive();
  if (endedModalLoop_ != nullptr && active == endedModalLoop_) {
    closeStep_.StartOnce(1);
    return;
  }
  endedModalLoop_ = nullptr;
  if (EndInnermostModal()) {
    endedModalLoop_ = active;
    closeStep_.StartOnce(1);
    return;
  }
  DoClose();
}

void CMainFrame::CloseOnRequest() {
  forcedClose_ = true;
  DoClose();
}

bool CMainFrame::Show(bool show) {
  if (!show && !closed_ && tray_ && !tray_->CanBringBack() && !WindowManagerRuns()) {
    // Nothing could bring a hidden window back, and nothing can minimise it: the close asks
    // what closing the program asks.
    LogDebug("Vorn: main window closes (no tray and no window manager to keep it)\n");
    DoClose();
    return false;
  }
  if (!show && !closed_ && tray_ && !tray_->CanBringBack()) {
    Iconize(true);
    LogDebug("Vorn: main window minimised (no tray to bring it back)\n");
    return false;
  }
  return wxFrame::Show(show);
}

void CMainFrame::MinimizeWindow() { Iconize(true); }

bool CMainFrame::IsFittedToWorkArea() const { return services_.State().fit.fitted; }

void CMainFrame::ToggleFitToWorkArea() {
  WindowFitState& fit = services_.State().fit;
  const wxRect now = GetScreenRect();
  if (ToggleWindowFit(fit, PixelRect::FromSize(now.x, now.y, now.width, now.height)) == FitStep::kFit) {
    FitWindowToWorkArea(this);
  } else {
    SetSize(fit.restore.left, fit.restore.top, fit.restore.Width(), fit.restore.Height());
  }
}

void CMainFrame::RestoreWindow() {
  if (IsIconized()) Iconize(false);
  Show();
  Raise();
  right_->Hide();
  right_->Show();
}

void CMainFrame::MoveToDefaultPlace() {
  const WindowRect defaults = DefaultUISettings(services_.Desktop()).window.rect;
  SetSize(defaults.left, defaults.top, defaults.right, defaults.bottom);
  RestoreWindow();
  services_.State().fit.fitted = false;
}

void CMainFrame::StartWindowMove(wxWindow* from) {
  if (!from || IsFittedToWorkArea()) return;
  const wxSize minimum = MinimumSize();
  drag_ = std::make_unique<WindowDrag>(*this, *from, ResizeZone::None, PixelSize{minimum.x, minimum.y});
}

void CMainFrame::StartWindowResize(wxWindow* from, ResizeZone zone) {
  if (!from || zone == ResizeZone::None || IsFittedToWorkArea()) return;
  const wxSize minimum = MinimumSize();
  drag_ = std::make_unique<WindowDrag>(*this, *from, zone, PixelSize{minimum.x, minimum.y});
}

void CMainFrame::SetStatusText(const std::string& text) {
  LogDebug("Vorn: status %s\n", text.c_str());
  if (top_) top_->SetStatusText(text);
}

void CMainFrame::StartTrayBlink(int kind) {
  if (!tray_->Animator().IsBlinking(kind)) LogDebug("Vorn: tray blinks (%d)\n", kind);
  tray_->Animator().StartTrayBlink(kind);
  // After the handler that queued the message has returned, as a double click would come.
  if (kind != TrayAnimator::kLoggingIn && !tray_->CanBringBack()) CallAfter([this] { OpenWaitingWithoutTray(); });
}

void CMainFrame::OpenWaitingWithoutTray() {
  if (services_.State().closing.IsSet() || !left_) return;
  TrayAnimator& tray = tray_->Animator();
  if (tray.IsBlinking(TrayAnimator::kNewMessage) || tray.IsBlinking(TrayAnimator::kAddedAsFriend))
    OpenWaitingMessages(context_, *left_);
}
bool CMainFrame::IsTrayBlinking(int kind) const { return tray_->Animator().IsBlinking(kind); }
void CMainFrame::SetTrayOnline(bool online) { tray_->Animator().SetTrayOnline(online); }
void CMainFrame::SetTrayTip(const std::string& tip) { tray_->Animator().SetTrayTip(tip); }

void CMainFrame::ShowOwnStatus() {
  const std::string line = BuildOwnStatusLine(services_.State().selfStatus);
  if (line.empty()) return;
  SetStatusText(line);
  SetTrayTip(line);
}

void CMainFrame::OpenCustomUrl(const std::string& link) {
  if (link.empty()) return;
  Raise();
  Show();
  OpenCustomUrlIn(context_, link);
}

void CMainFrame::RunCommand(int id) {
  switch (id) {
    case menucmd::kShowWindow:
      RestoreWindow();
      break;
    case menucmd::kHideWindow:
      Hide();
      break;
    case menucmd::kDefaultSize:
      MoveToDefaultPlace();
      break;
    case menucmd::kAbout:
      dialogs_->OpenAbout(this);
      break;
    case menucmd::kExit:
      DoClose();
      break;
    default:
      break;
  }
}

// One toolkit timer wakes the frame when the next of its timers is due on the platform clock;
// a clock that does not run by itself (scale 0, tests) is pumped by whoever steps it.
void CMainFrame::ScheduleTimers() {
  const auto next = timers_.MsUntilNext(services_.Clock().NowMs());
  const double scale = services_.Clock().Scale();
  if (!next || scale <= 0) {
    pump_.Stop();
    return;
  }
  pump_.StartOnce(std::max(1, static_cast<int>(std::ceil(static_cast<double>(*next) / scale))));
}

void CMainFrame::PumpTimers() {
  for (const int id : timers_.TakeDue(services_.Clock().NowMs())) {
    if (timers_.IsSet(id)) OnTimer(id);
  }
  ScheduleTimers();
}

void CMainFrame::OnTimer(int id) {
  if (tray_->Animator().OnTimer(id) || link_->OnTimer(id)) return;
  VornAppState& app = services_.State();
  switch (id) {
    case kTimerLoginNotice:
      timers_.Kill(kTimerLoginNotice);
      ShowLoginNotice();
      break;
    case kTimerStartUrl:
      if (!app.loggedIn) break;
      timers_.Kill(kTimerStartUrl);
      OpenCustomUrl(std::exchange(app.pendingStartUrl, std::string()));
      break;
    default:
      break;
  }
}

// The log-in notice: the friends of the my-network page refreshed with their favourites branch
// open, and the product's log-in page in a notification pop-up, once.
void CMainFrame::ShowLoginNotice() {
  if (FriendsPage* friends = left_ ? left_->GetFriendsPage() : nullptr) {
    friends->RefreshFriends();
    friends->ExpandFavorites();
  }
  NotifyPopupEnv env{services_.Skin(),   services_.State().settings.options,
                     &services_.Sound(), [this] { return services_.Clock().NowMs(); },
                     pagePanel_,         context_.launch};
  const std::string url = services_.Remote().GetWebRoots().webRoot1 + "loginmsg.html";
  CNotifyPopupWnd* popup = CNotifyPopupWnd::WithPage(std::move(env), url);
  popup->SetPopupTitle(GBK("登录消息(右键关闭)"));
  notice_ = popup;
  popup->Start();
  popup->Show();
}

#pragma once
// CMainFrame: the program's one top-level window, without caption, system border or menu bar,
// cut to rounded corners and filled by five views in three nested splitters: the top view (108
// rows), the left view beside the right view with the download view under it, and the bottom
// bar. It lays them out by FrameLayout's rules, shows and hides the left and download panes,
// switches the skin, moves and resizes itself for the views (border-less, the program does it
// itself) and runs the close path. It keeps the tray icon and the frame's timers (on the
// platform clock), opens "vorn://" links, and is the window the bridge sends the service's
// answers to. It is the MainFrameHost the views are handed; the other panes reach one another
// through FramePanes. ProgramWindows makes it with the makers of its panes (the download pane,
// the left pages, the tab strip's file pages) and the openers of the page dialogs.

#include <functional>
#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "ui/views/core/frame_layout.h"
#include "ui/core/frame_timers.h"
#include "ui/skin/notify_popup_wnd.h"
#include "ui/skin/message_window.h"
#include "ui/views/main_frame_host.h"
#include "ui/views/view_context.h"
#include "ui/views/window_makers.h"

class AppServices;
class CBottomView;
class CLeftView;
class CRightView;
class CSkinSplitterWnd;
class CVornView;
class DownloadPane;
class FrameMessageLink;
class FramePanes;
class FrameTray;
class TraySink;
class WindowDrag;

class DialogOpener;
class ViewDialogs;

class CMainFrame : public wxFrame, public MainFrameHost, public MessageWindow {
 public:
  // makers: what builds the panes and opens the page dialogs (ProgramWindows's, which outlive
  // the window); tray: where the tray icon goes, null for the desktop's tray.
  CMainFrame(AppServices& services, const WindowMakers& makers, TraySink* tray = nullptr);
  ~CMainFrame() override;

  // The views; null while the frame is being built.
  CVornView* GetVornView() { return top_; }
  CLeftView* GetLeftView() { return left_; }
  CRightView* GetRightView() { return right_; }
  DownloadPane* GetDownloadView() const { return download_; }
  CBottomView* GetBottomView() { return bottom_; }

  // MainFrameHost
  wxTopLevelWindow* GetFrameWindow() override { return this; }
  void ShowLeftPane(bool show) override;
  bool IsLeftPaneShown() const override { return layout_.LeftPaneShown(); }
  void ShowDownloadPane(bool show) override;
  bool IsDownloadPaneShown() const override { return layout_.DownloadPaneShown(); }
  int SetPaneSizes(int leftWidth, int rightHeight) override;
  void ChangeSkin(const std::string& skinType) override;
  void DoClose() override;
  void MinimizeWindow() override;
  void ToggleFitToWorkArea() override;
  bool IsFittedToWorkArea() const override;
  void RestoreWindow() override;
  void StartWindowMove(wxWindow* from) override;
  void StartWindowResize(wxWindow* from, ResizeZone zone) override;
  void SetStatusText(const std::string& text) override;
  // Where the desktop has no tray, nobody could see the blink for a waiting chat or friend notice
  // nor double-click it: what waits opens at once instead, as the double click would open it.
  void StartTrayBlink(int kind) override;
  bool IsTrayBlinking(int kind) const override;
  void SetTrayOnline(bool online) override;

  // The tray tip with the online icon.
  void SetTrayTip(const std::string& tip);
  // The own status line (user id, nickname, state, level) in the status line and as the tray
  // tip, when the own status has a user id.
  void ShowOwnStatus();
  // Opens a "vorn://" link (from the command line, another start of the program or a web page).
  void OpenCustomUrl(const std::string& link) override;
  // Runs one of the frame's commands (FrameCommand).
  void RunCommand(int id);
  // Runs the timers that are due on the platform clock (the toolkit timer calls it; tests that
  // step the clock call it).
  void PumpTimers();
  // Set when the service announced a new version: the close path then leaves it running.
  void SetUpdatePending(bool pending) { updatePending_ = pending; }
  // The service asks the program to close before it installs a new version: the close path runs
  // and leaves the service running; the question about unfinished downloads cannot call it off.
  // Whatever window is open does not hold it up: modal dialogs and boxes are ended first, the
  // innermost one at a time, and the close follows once their loops have returned.
  void CloseForUpdate();
  // The program is asked to end from outside (a stop signal): the close path runs as for the
  // user's close, and the question about unfinished downloads cannot call it off (nobody may be
  // there to answer).
  void CloseOnRequest();
  // Hiding the main window: only where a tray icon can bring it back; without one (a desktop
  // without a status area) the window is minimised instead, so it is never lost, and where no
  // window manager can minimise it either (a bare X server) the close path runs (DoClose).
  bool Show(bool show = true) override;
  // The handlers of the service's messages and of the server broadcasts.
  FrameMessageLink& MessageLink() { return *link_; }

  // Called once, when the views have been painted for the first time.
  void SetFirstPaintHook(std::function<void()> hook) { firstPaint_ = std::move(hook); }
  ViewContext& Context() { return context_; }
  // The program's browser as the panel of web-page pop-ups (the log-in notice, broadcast pages).
  const PagePanelMaker& PagePanel() const { return pagePanel_; }
  // The small dialogs of the main window (settings, limit speed, About, avatar, bug report).
  DialogOpener& Dialogs();
  FrameTray& Tray() { return *tray_; }
  const FrameTimers& Timers() const { return timers_; }
  // The splitters: outer (3 rows), middle (2 columns, in outer row 1), inner (2 rows, in middle
  // column 1).
  CSkinSplitterWnd* OuterSplitter() const { return outer_; }
  CSkinSplitterWnd* MiddleSplitter() const { return middle_; }
  CSkinSplitterWnd* InnerSplitter() const { return inner_; }
  CNotifyPopupWnd* LoginNotice() const { return notice_.get(); }

  static constexpr int kCornerRadius = 12;
  static constexpr int32_t kLoggedInState = 128;
  static constexpr int64_t kLoginNoticeMs = 12000;
  static constexpr int64_t kStartUrlMs = 5000;

 private:
  void CreateViews();
  void RegisterHandlers();
  void OnSize(wxSizeEvent& event);
  void LayOut();
  void ApplySizes(const FramePaneSizes& sizes);
  void CutCorners();
  void ViewPainted(int view);
  wxSize MinimumSize() const;
  void ScheduleTimers();
  void OnTimer(int id);
  void ShowLoginNotice();
  void MoveToDefaultPlace();
  void StopServiceAtClose();
  // The close for an update: ends the innermost modal dialog and comes back, or closes.
  void ContinueCloseForUpdate();
  // The program's windows that stand on their own (a chat, a friend notice's pop-up) close as
  // their close buttons would close them (a chat keeps its conversation in its log): one left
  // open would keep the program running after the main window has gone.
  void CloseModelessDialogs();
  // Opens the messages that wait while the tray blinks for them (a desktop without a tray).
  void OpenWaitingWithoutTray();

  AppServices& services_;
  const WindowMakers& makers_;
  // Made before the context, which refers to them; the dialogs keep a reference to the context.
  std::unique_ptr<FramePanes> panes_;
  std::unique_ptr<ViewDialogs> dialogs_;
  ViewContext context_;
  PagePanelMaker pagePanel_;
  FrameLayout layout_;
  FrameTimers timers_;
  wxTimer pump_;
  std::unique_ptr<FrameTray> tray_;
  CSkinSplitterWnd* outer_ = nullptr;
  CSkinSplitterWnd* middle_ = nullptr;
  CSkinSplitterWnd* inner_ = nullptr;
  CVornView* top_ = nullptr;
  CLeftView* left_ = nullptr;
  CRightView* right_ = nullptr;
  DownloadPane* download_ = nullptr;
  CBottomView* bottom_ = nullptr;
  std::unique_ptr<WindowDrag> drag_;
  wxWeakRef<CNotifyPopupWnd> notice_;
  std::unique_ptr<FrameMessageLink> link_;
  bool updatePending_ = false;
  bool forcedClose_ = false;  // the close cannot be called off
  // The close for an update goes on once a modal dialog's loop it ended has returned.
  wxTimer closeStep_;
  const void* endedModalLoop_ = nullptr;
  bool closed_ = false;
  unsigned paintedViews_ = 0;
  std::function<void()> firstPaint_;
};

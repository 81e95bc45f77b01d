/*
 * Builds the menu bar's buttons and popup menus from the tables of the menu bar model and sends
 * every button press and menu choice, by id, to commands_. That object was given this window as
 * its host, so it calls back into the methods below, which pass the work on to the panes, the main
 * window, the bridge or the message boxes. The recommendation runs on a worker, and a timer on the
 * UI thread watches for its end.
 */
#include "ui/views/menu_bar_dlg.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "platform/program_launcher.h"
#include "ui/views/core/menu_bar_model.h"
#include "ui/core/web_helpers.h"
#include "ui/link/history_binding.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_text.h"
#include "ui/views/outside_links.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/pane_links.h"
#include "ui/views/skin_view.h"

namespace {

constexpr int kButtonHeight = 26;
constexpr int kMenuButtonPadding = 20;  // around a menu button's two characters
constexpr int kNavButtonPadding = 12;

}  // namespace

CMenuBarDlg::CMenuBarDlg(wxWindow* parent, ViewContext& context)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      context_(context),
      commands_(context.app.programDir, context.remote, context.app, context.clock, *this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(ViewColour(context_.skin.Colors()[kMenuBkColor]));
  SetFont(SkinPointFont(GBK("宋体"), 90));
  // The buttons are children of this window, which deletes them; buttons_ only finds them by id.
  // The map must be filled before BuildMenus and LayOut, which use its entries without a null
  // test.
  for (const MenuBarButton& b : MenuBarButtons()) {
    auto* button = new CColorButton(this, b.id, ToWx(b.caption));
    button->SetFont(GetFont());
    if (!b.tooltip.empty()) button->SetTooltipText(b.tooltip);
    buttons_[b.id] = button;
  }
  BuildMenus();
  LayOut();

  Bind(wxEVT_PAINT, &CMenuBarDlg::OnPaint, this);
  // No new layout is needed on a resize: the buttons' places depend on their captions, not on the
  // bar's width.
  Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Refresh(false); });
  // Buttons and menu items share one range of command ids, so both events can go to the same
  // handler.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnCommand(event.GetId()); });
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCommand(event.GetId()); });
  recommendWatch_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // exchange returns the old value, so the callback runs only on the tick that turns the flag
    // from false to true. The timer may tick on after that, until OnRecommendTick returns true.
    // The flag is set before commands_ gets the tick.
    if (recommender_.Finished() && !context_.app.recommendReady.exchange(true) && context_.app.recommendReadyChanged)
      context_.app.recommendReadyChanged();
    if (commands_.OnRecommendTick()) recommendWatch_.Stop();
  });
}

CMenuBarDlg::~CMenuBarDlg() {
  recommendWatch_.Stop();
  // A run under way is let go: it holds the library itself and ends on its own.
  recommender_.Stop(std::chrono::milliseconds(0));
}

void CMenuBarDlg::BuildMenus() {
  const SkinColorTable& colors = context_.skin.Colors();
  SetBackgroundColour(ViewColour(colors[kMenuBkColor]));
  for (const MenuBarButton& b : MenuBarButtons()) {
    // The [] lookup would add a null entry for an id the constructor did not create, and the next
    // line would then use it.
    CColorButton* button = buttons_[b.id];
    button->SetColor(0, colors[kMenuInColor], false);
    button->OffsetColor(0, 30, false);
    button->SetBackgroundColor(colors[kMenuOutColor]);
    button->SetBorderColor(colors[kMenuBorderColor]);
    button->SetButtonCursor(wxCURSOR_HAND);
    if (!b.hasMenu) continue;
    button->SetMenuItemBkColor(colors[kMenuItemBkColor]);
    button->SetMenuItemBmpBkColor(colors[kMenuItemBmpBkColor]);
    button->SetPopupMenu(context_.skin, MenuBarMenu(b.id), this);
  }
  Refresh(false);
}

// Uses find, so asking for an unknown id gives null and leaves the map as it was.
CColorButton* CMenuBarDlg::GetButton(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

// Measures with the font the buttons were given, so the widths fit their captions. A caption 24
// pixels wide makes a menu button of 44 or a navigation button of 36. The common width comes from
// the kBarOperate caption alone, so a longer caption on another menu button would not widen it.
void CMenuBarDlg::LayOut() {
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  const auto width = [&dc, this](int id, int padding) {
    return dc.GetTextExtent(GetButton(id)->GetLabel()).x + padding;
  };
  MenuBarMetrics metrics;
  metrics.width = width(kBarOperate, kMenuButtonPadding);
  metrics.height = kButtonHeight;
  metrics.top = 2;
  metrics.refreshWidth = width(kBarRefresh, kNavButtonPadding);
  metrics.backWidth = width(kBarBack, kNavButtonPadding);
  metrics.forwardWidth = width(kBarForward, kNavButtonPadding);
  for (const auto& [id, r] : LayOutMenuBar(metrics)) GetButton(id)->SetSize(r.left, r.top, r.Width(), r.Height());
}

void CMenuBarDlg::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(ViewColour(context_.skin.Colors()[kMenuBkColor])));
  dc.Clear();
  // The list of places is gathered only when someone asks for it; an ordinary paint ends here.
  if (!ShownPlaces::Wanted()) return;
  std::vector<std::pair<std::string, wxPoint>> places;
  for (const MenuBarButton& b : MenuBarButtons()) {
    if (const CColorButton* button = GetButton(b.id)) {
      const wxRect rect = button->GetRect();
      // Each place is the button's centre in this window's coordinates: x 10 and width 44 give 32.
      places.emplace_back(b.caption, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
  }
  shownButtons_.Tell(this, "bar button", places);
}

void CMenuBarDlg::OnCommand(int id) { commands_.Run(id); }

void CMenuBarDlg::RunDialog(ProgramDialog dialog) {
  // The main window is handed over for the dialog, not this narrow bar.
  RunProgramDialog(context_, dialog, context_.frame.GetFrameWindow());
}

void CMenuBarDlg::OpenPage(const std::string& address) { context_.panes.OpenWebPage(address); }

void CMenuBarDlg::OpenOutside(const std::string& address) {
  // Whatever is neither a web nor a contact address is taken for a file, so a new kind of address
  // needs its own test here.
  if (IsWebAddress(address) || IsContactAddress(address))
    OpenOutsideAddress(*this, context_, address);
  else
    OpenFileOutside(*this, context_, address);  // a file of the program folder
}

void CMenuBarDlg::ShowLeftPage(int page) { context_.panes.ShowLeftPage(page); }
void CMenuBarDlg::ShowHistoryBranch(int kind) { context_.panes.ShowHistoryBranch(kind); }
void CMenuBarDlg::ClearHistory(int kind) { context_.panes.ClearHistory(kind); }
void CMenuBarDlg::AddFriendGroup() { context_.panes.AddFriendGroup(); }
void CMenuBarDlg::ChangeSkin(const std::string& skin) { context_.frame.ChangeSkin(skin); }
void CMenuBarDlg::CloseMainWindow() { context_.frame.DoClose(); }
void CMenuBarDlg::StopService() { context_.bridge.BridgeStopService(); }
void CMenuBarDlg::ShowServiceStatus() { context_.panes.ShowServiceStatus(); }
void CMenuBarDlg::GoBack() { context_.panes.GoBack(); }
void CMenuBarDlg::GoForward() { context_.panes.GoForward(); }
void CMenuBarDlg::RefreshPage() { context_.panes.RefreshPage(); }

void CMenuBarDlg::PostShowText() {
  // Runs from the event loop after the current handler has returned, not inside the command that
  // asked for it. wxWidgets discards the pending call if this window is destroyed first.
  CallAfter([this] { commands_.OnShowText(); });
}

void CMenuBarDlg::ShowTextPage(const std::string& title, const std::string& text) {
  context_.panes.ShowTextPage(title, text);
}

void CMenuBarDlg::ShowBox(const std::string& caption, const std::string& text) {
  context_.boxes.ShowPlainBox(caption, text);
}

bool CMenuBarDlg::Confirm(const std::string& caption, const std::string& text) {
  // Only the answer 1 counts as consent; every other result is a no.
  return context_.boxes.Ask(caption, text, kBoxOkCancel) == 1;
}

void CMenuBarDlg::StartRecommendation() {
  // The run is the history library's and may take minutes, so the worker takes a hold of its
  // own on the library: the window (and the program's hold) may go while it runs. The watch
  // marks the recommendation ready on the UI thread once the run has ended.
  auto kavel = std::make_shared<LibraryModule>();
  // Done on the calling thread before the worker starts, so the worker never reads context_. The
  // lambda's copy of the shared pointer keeps the module alive until the worker is done with it.
  kavel->LoadAgain(context_.kavel);
  // The stop flag is not read, so a stop request does not cut KavelRecommend short.
  recommender_.Start([kavel](const std::atomic<bool>&) { KavelRecommend(*kavel); });
}

// One tick a second, so the end of a run is noticed up to about a second late. Calling this again
// restarts the same timer and does not add a second one.
void CMenuBarDlg::WatchRecommendation() { recommendWatch_.Start(1000); }

/*
 * Shows one kind of history record at a time in a tree and reopens a record when it is activated.
 * The button's menu sends a command to RunCommand, which has the HistoryTree fill the control's
 * model; OpenRecord later reads the node's text back from that model and picks the action by the
 * kind shown. Apart from this, a one-second timer waits for the moment to open the recommendation
 * page. It is started through a hook in the application state, which the page sets when built and
 * clears when destroyed.
 */
#include "ui/files/history_page.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"
#include "ui/views/pane_links.h"

namespace {

// Both LayOut and OnPaint use this height, so the painted title stays in the row above the tree.
constexpr int kTitleHeight = 20;

PopupMenuModel HistoryMenu() {
  PopupMenuModel browse;
  browse.AddCommand(CHistoryPage::kBrowseByTime, GBK("按时间排序"), "menu\\browseHis.bmp");
  browse.AddCommand(CHistoryPage::kBrowseById, GBK("按vorn ID排序"), "menu\\browseHis.bmp");
  PopupMenuModel menu;
  menu.AddSubmenu(GBK("浏览"), std::move(browse), "menu\\browseHis.bmp");
  menu.AddCommand(CHistoryPage::kShowDownloads, GBK("下载"), "menu\\downloadHis.bmp");
  menu.AddCommand(CHistoryPage::kShowSearches, GBK("查询"), "menu\\searchHis.bmp");
  return menu;
}

}  // namespace

// The tree control is made before tree_, which is given the control's model; the members must stay
// declared in that order. The timer has the page as its owner, so its ticks arrive at the page's
// wxEVT_TIMER handler.
CHistoryPage::CHistoryPage(wxWindow* parent, ViewContext& context, HistorySource& source)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      context_(context),
      ctrl_(new CSkinTreeCtrl(this, context.skin, context.clock, kFriendTreeColor, 16385)),
      view_(new CColorButton(this, 16641, ToWx(GBK("点击查看")))),
      tree_(ctrl_->Model(), source),
      watch_(this) {
  // wxAutoBufferedPaintDC needs this background style, and OnPaint clears the whole area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  ApplySkin();
  Bind(wxEVT_PAINT, &CHistoryPage::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    Refresh(false);
    event.Skip();
  });
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(event.GetId()); });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckRecommendation(); });
  ctrl_->Bind(EVT_SKIN_TREE_ACTIVATED, [this](wxCommandEvent& event) {
    const auto node = static_cast<TreeNodeId>(event.GetExtraLong());
    // Activating a node that is not a record, such as a branch, opens nothing here.
    if (tree_.IsRecord(node)) OpenRecord(node);
    event.Skip();
  });
  ctrl_->Bind(EVT_SKIN_TREE_KEY_DOWN, [this](wxCommandEvent& event) {
    if (event.GetInt() == WXK_DELETE) tree_.DeleteRecord(ctrl_->Model().Selected());
  });
  // The hook reports later changes only; the direct call below covers a recommendation that was
  // ready before the page was built.
  context_.app.recommendReadyChanged = [this] { WatchRecommendation(); };
  WatchRecommendation();
}

CHistoryPage::~CHistoryPage() {
  watch_.Stop();
  // The hook captures this page, so it must not outlive it.
  context_.app.recommendReadyChanged = nullptr;
}

// Until a recommendation is ready there is nothing to watch for; from then on the page looks once
// a second for the log-in it waits for.
void CHistoryPage::WatchRecommendation() {
  // A timer already running is left alone, as starting it again would restart its second. Once the
  // page has been opened, the watch does not start again.
  if (!recommendationOpened_ && context_.app.recommendReady.load() && !watch_.IsRunning()) watch_.Start(1000);
}

void CHistoryPage::ApplySkin() {
  const SkinColorTable& colors = context_.skin.Colors();
  SetBackgroundColour(ToWxColour(colors[kBkColor]));
  const wxFont font = SkinFont(GBK("宋体"), 13);
  view_->SetFont(font);
  view_->SetBackgroundColor(colors[kMenuOutColor]);
  for (int state : {1, 3, 5}) view_->SetColor(state, colors[kTextColor], false);
  view_->SetColor(0, colors[kMenuInColor], false);
  view_->OffsetColor(0, 30, false);
  view_->SetBorderColor(colors[kMenuBorderColor]);
  view_->SetMenuItemBkColor(colors[kMenuItemBkColor]);
  view_->SetMenuItemBmpBkColor(colors[kMenuItemBmpBkColor]);
  view_->SetPopupMenu(context_.skin, HistoryMenu(), this);
  view_->SetButtonCursor(wxCURSOR_HAND);
}

void CHistoryPage::ReloadSkin() {
  ApplySkin();
  ctrl_->ReloadSkin(context_.skin);
  Refresh(false);
}

void CHistoryPage::LayOut() {
  const wxSize client = GetClientSize();
  ctrl_->SetSize(0, kTitleHeight, client.x, std::max(0, client.y - kTitleHeight));
  // The button takes the right half of a width held between 120 and 180. A page 150 wide puts it
  // at 75 with width 75; from 180 upwards it stays at 90 with width 90.
  const int width = std::clamp(client.x, 120, 180);
  view_->SetSize(width / 2, 0, width / 2, kTitleHeight);
}

void CHistoryPage::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const SkinColorTable& colors = context_.skin.Colors();
  dc.SetBackground(wxBrush(ToWxColour(colors[kBkColor])));
  dc.Clear();
  dc.SetFont(SkinFont(GBK("宋体"), 13));
  dc.SetTextForeground(ToWxColour(colors[kTextColor]));
  std::string title = GBK("历史记录");
  const std::string kind = tree_.Title();
  // The general heading stands until the tree names a kind.
  if (!kind.empty()) title = kind;
  const wxSize extent = dc.GetTextExtent(ToWx(title));
  dc.DrawText(ToWx(title), 4, std::max(0, (kTitleHeight - extent.y) / 2));
}

void CHistoryPage::RunCommand(int command) {
  if (command == kBrowseByTime) tree_.Show(HistoryKind::kBrowse, true);
  if (command == kBrowseById) tree_.Show(HistoryKind::kBrowse, false);
  if (command == kShowDownloads) tree_.Show(HistoryKind::kDownloads);
  if (command == kShowSearches) tree_.Show(HistoryKind::kSearches);
  // The title is painted by this window, not by the tree control, so it needs its own repaint
  // after the kind changes.
  Refresh(false);
}

void CHistoryPage::ShowBranch(int kind) {
  tree_.ShowBranch(kind);
  Refresh(false);
}

void CHistoryPage::ClearHistory(int kind) {
  tree_.Clear(kind);
  Refresh(false);
}

void CHistoryPage::OpenRecord(TreeNodeId node) {
  const std::string text = ctrl_->Model().Text(node);
  PaneLinks& panes = context_.panes;
  switch (tree_.Kind()) {
    case HistoryKind::kBrowse:
      panes.OpenAddress(text);
      return;
    case HistoryKind::kSearches:
      panes.StartSearch(text);
      return;
    case HistoryKind::kDownloads:
      break;
    case HistoryKind::kNone:
      return;
  }
  // A downloaded folder opens in the right pane, a file with the desktop's program.
  if (platform::IsDirectory(text)) {
    panes.OpenAddress(text);
    return;
  }
  if (!platform::FileExists(text)) {
    // Gone: a name without a "." after its last separator was a folder.
    const size_t slash = text.rfind('/');
    // The search for "." starts at the last separator, so dots in parent folders do not count:
    // "/a.b/music" is reported as a folder, "/music/song.mp3" as a file.
    const bool folder = text.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos;
    context_.boxes.ShowPlainBox(GBK("提示"), folder ? GBK("无法打开该文件夹，您没有下载成功或者已经将该文件转移")
                                                    : GBK("无法打开文件，您没有下载成功或者转移了该文件"));
    return;
  }
  platform::OpenWithDesktop(text, context_.launch);
}

void CHistoryPage::CheckRecommendation() {
  // Computed again: the watch starts over when the new one is ready.
  if (!context_.app.recommendReady.load()) watch_.Stop();
  // While the page is not yet due, the timer keeps ticking and the question is asked again a
  // second later.
  if (!RecommendationPageDue(context_.app.loggedIn, context_.app.recommendReady.load(), recommendationOpened_)) return;
  // The flag is set and the timer stopped before the page is opened, so a further tick cannot open
  // it twice.
  recommendationOpened_ = true;
  watch_.Stop();
  context_.panes.OpenWebPage(platform::JoinPath(context_.app.programDir, kBuiltRecommendationPage));
}

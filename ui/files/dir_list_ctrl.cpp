/*
 * Shows a peer's shared folders as a list and carries out what the user does with it. The pane
 * owns the window side, while DirBrowser holds the visits and rows and calls back into the pane
 * for requests, timers and messages. Navigate leads to RequestListing; the answer arrives in
 * OnDirList, is parsed at once or on the parser, and its rows enter the list whole or in slices.
 * Activated rows and menu ids then go to ActivateRow and RunCommand, which navigate again or pass
 * the selected entries to the download side.
 */
#include "ui/files/dir_list_ctrl.h"

#include <algorithm>
#include <utility>

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "common/text_numbers.h"
#include "ui/core/file_category.h"
#include "ui/core/web_helpers.h"
#include "ui/link/history_binding.h"
#include "ui/skin/browse_for_folder.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/skin/wx_colour.h"
#include "ui/views/download_pane.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/pane_links.h"
#include "ui/views/people_opener.h"

namespace {

// The help page about the files a peer's service withheld as possibly sensitive.
constexpr char kFilteredFilesHelp[] = "http://www.orvik.com/help/filtered.html";

}  // namespace

CDirListCtrl::CDirListCtrl(wxWindow* parent, ViewContext& context, CDirListPane& pane)
    : CStyledListCtrl(parent, context.skin, context.clock, context.listSort), pane_(pane) {}

int CDirListCtrl::GetSortKind(int column) { return pane_.Browser().SortKind(column); }

void CDirListCtrl::ShowPopupMenu() { pane_.ShowContextMenu(); }

void CDirListCtrl::CompleteRows() { pane_.PutAllRows(); }

// The order of the steps counts: slices_ and the list's GetSortKind use browser_, which is made
// only after the list because it fills the list's model. The first Navigate waits until the
// handlers and the ticket are in place.
CDirListPane::CDirListPane(wxWindow* page, DirPageHost& host, const std::string& address)
    : wxWindow(page, wxID_ANY, wxPoint(0, 0), page->GetClientSize(), wxBORDER_NONE),
      host_(host),
      context_(host.PageContext()),
      icons_(context_.skin),
      slices_(*this, [this] { return browser_->PutEntries(kRowsPerSlice); }),
      parser_("vorn-listing", [this](std::function<void()> job) { CallAfter(std::move(job)); }) {
  // wxAutoBufferedPaintDC needs this style, and the paint handler below then has to clear the
  // whole background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  list_ = new CDirListCtrl(this, context_, *this);
  list_->SetFont(SkinFont(GBK("宋体"), 12));
  browser_ = std::make_unique<DirBrowser>(list_->Model(), static_cast<DirBrowserHost&>(*this), context_.clock);
  list_->SetImageList(icons_.Small(), false);
  list_->SetImageList(icons_.Large(), true);
  list_->InitScrollBars();
  // Only the report view gives a tip, the full file name; in the other views, and for a row
  // without a record, the text is empty.
  list_->SetRowToolTips([this](int row) {
    const DirRow* record = browser_->RecordAt(row);
    return record && list_->GetView() == ListViewType::kReport ? record->item.fileName : std::string();
  });
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ToWxColour(context_.skin.Colors()[kListBkColor])));
    dc.Clear();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    event.Skip();
  });
  Bind(wxEVT_MENU, [this](wxCommandEvent& event) { RunCommand(event.GetId()); });
  askAgain_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { browser_->AskAgainIfDue(); });
  list_->Bind(EVT_SKIN_LIST_ROW_ACTIVATED, [this](wxCommandEvent& event) { ActivateRow(event.GetInt()); });
  // Backspace goes back; Enter without a focused row (the list opens a focused one) forward.
  list_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_BACK) {
      browser_->GoBack();
    } else if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
               list_->Model().FocusRow() < 0) {
      browser_->GoForward();
    } else {
      event.Skip();
    }
  });
  ReloadSkin();
  // Registered before the first request, which carries its id.
  ticket_ = context_.answers.Register(*this);
  browser_->Navigate(address, false);
  // The setting is a number kept as text: 0 large icons, 1 details, 2 small icons, 3 list. Outside
  // that range, as with 7, details is taken.
  int mode = StringToInt(context_.app.settings.options.dirBrowseType);
  SetViewMode(mode < 0 || mode > 3 ? 1 : mode);
}

CDirListPane::~CDirListPane() = default;

void CDirListPane::LayOut() {
  const wxSize size = GetClientSize();
  // The bars sit beside the list, not in it. With a client area of 300 by 200 and bars of 16 the
  // list gets 284 by 184; a pane smaller than its bars gives 0, not a negative size.
  list_->SetSize(0, 0, std::max(0, size.x - list_->GetVScrollBarWidth()),
                 std::max(0, size.y - list_->GetHScrollBarHeight()));
  list_->PositionScrollBars();
}

void CDirListPane::ReloadSkin() {
  list_->SetBkColor(context_.skin.Colors()[kListBkColor]);
  list_->ReloadSkinBitmaps(context_.skin);
  icons_.ReloadSkin(context_.skin);
  LayOut();
  list_->Refresh(false);
  wxWindow::Refresh(false);
}

void CDirListPane::SetViewMode(int mode) {
  if (mode < 0 || mode > 3) return;
  const auto view = static_cast<ListViewType>(mode);
  // An unchanged view returns before the setting is written.
  if (list_->GetView() == view) return;
  list_->SetView(view);
  context_.app.settings.options.dirBrowseType = std::to_string(mode);
  LayOut();
}

bool CDirListPane::RequestListing(UserId peer, const std::string& folder) {
  // The ticket's id is how the answer finds this pane, so without a ticket the request counts as
  // failed.
  return ticket_ && context_.bridge.BridgeReqDir(ticket_.Id(), OwnUid(), peer, folder, false);
}

void CDirListPane::RecordVisit(const std::string& visitAddress, UserId peer) {
  KavelProfileAppBrowse(context_.kavel, static_cast<int32_t>(context_.clock.WallSeconds()), visitAddress,
                        static_cast<int32_t>(peer.value()));
  KavelProfileWriteBrowse(context_.kavel);
}

void CDirListPane::ReportRequestFailed() { context_.boxes.ShowPlainBox(GBK("操作失败"), GBK("浏览目录不成功")); }

UserId CDirListPane::OwnUid() const {
  return context_.app.selfStatus.uid.IsSet() ? context_.app.selfStatus.uid : context_.app.userId;
}

std::string CDirListPane::HomePageRoot() const { return context_.remote.GetWebRoots().webRoot3; }

// The browser switches the timer on and off through this; each tick calls AskAgainIfDue, which
// decides whether to ask.
void CDirListPane::AskAgainTickNeeded(bool needed) {
  if (needed) {
    askAgain_.Start(kAskAgainTickMs);
  } else {
    askAgain_.Stop();
  }
}

void CDirListPane::OnDirList(std::string reply) {
  if (reply.size() < kParseAsideBytes) {
    if (browser_->OnListing(reply)) list_->Refresh(false);
    return;
  }
  // Parsed aside (the answer's text handed over, not copied), and taken only if no other visit
  // began meanwhile.
  const uint64_t visit = browser_->Visit();
  // Counted up here and down in the lambda that comes back through CallAfter, so both happen on
  // the user-interface thread and need no lock.
  ++parsing_;
  parser_.Run([this, reply = std::move(reply), visit]() -> std::function<void()> {
    // Runs on the parser and touches nothing of the pane: ParseListing gets the reply alone. The
    // listing sits behind a shared pointer because std::function must be copyable, and the const
    // lambda can still move the listing out of it.
    auto listing = std::make_shared<DirListing>(DirBrowser::ParseListing(reply));
    return [this, listing, visit] {
      --parsing_;
      TakeListing(std::move(*listing), visit);
    };
  });
}

void CDirListPane::TakeListing(DirListing listing, uint64_t visit) {
  // False means the listing belongs to a visit that is over; the rows on the screen then stay as
  // they are.
  if (!browser_->TakeListing(std::move(listing), visit)) return;
  // The first slice at once (the rows on the screen), the rest while the program is idle.
  if (browser_->PutEntries(kRowsPerSlice)) slices_.Start();
  list_->Refresh(false);
}

void CDirListPane::PutAllRows() { browser_->PutEntries(SIZE_MAX); }

void CDirListPane::OpenAddress(const std::string& address) {
  OpenLinkAddress(address, LinkTarget::Web, context_.launch);
}

void CDirListPane::ShowContextMenu() {
  auto menu = std::make_shared<const PopupMenuModel>(browser_->ContextMenu());
  // The pane can be destroyed while the menu is open; the weak reference is then null and the
  // choice is dropped. Id 0 runs nothing.
  const wxWeakRef<CDirListPane> self(this);
  SkinPopupMenu::Open(list_, context_.skin, menu, wxGetMousePosition(), MenuColorsOf(context_.skin), [self](int id) {
    if (self && id != 0) self->RunCommand(id);
  });
}

void CDirListPane::ActivateRow(int row) {
  switch (browser_->KindAt(row)) {
    case DirRowKind::kHomePage:
      OpenAddress(browser_->RecordAt(row)->item.path);
      break;
    case DirRowKind::kNotice:
      OpenAddress(kFilteredFilesHelp);
      break;
    case DirRowKind::kUp:
    case DirRowKind::kFolder:
      browser_->Navigate(browser_->RowLink(row), false);
      break;
    case DirRowKind::kFile:
      // The selection is cut down to this row so that DownloadSelected takes its single-entry way
      // and leaves other selected rows alone.
      list_->Model().ClearSelection();
      list_->Model().Select(row, true);
      DownloadSelected();
      break;
    default:
      break;
  }
}

void CDirListPane::DownloadSelected() {
  const std::vector<int> rows = list_->Model().SelectedRows();
  std::vector<int> entries;
  for (int row : rows) {
    const DirRowKind kind = browser_->KindAt(row);
    if (kind == DirRowKind::kFile || kind == DirRowKind::kFolder) entries.push_back(row);
  }
  if (entries.empty()) return;
  const VornAppState& app = context_.app;
  if (entries.size() == 1) {
    const int row = entries.front();
    const std::string name = browser_->RecordAt(row)->item.fileName;
    std::string folder = app.savePath;
    // Without a save path the file goes below pubRoot in a folder named by its type: pubRoot
    // "/data" and a type name "Music" give "/data/Music".
    if (folder.empty()) {
      folder = app.config.pubRoot;
      if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += "/";
      folder += GetFileTypeName(name);
    }
    // The name comes from the peer: it must stay a name inside the folder chosen.
    if (!browser_->DownloadInto(row, folder, 5)) {
      context_.boxes.ShowPlainBox(GBK("提示"), GBK("不能保存为这个文件名: ") + name);
      return;
    }
    context_.pageDialogs.ShowDownloadProperties(browser_->PropertiesRequest(row, folder));
    return;
  }
  std::string folder = app.savePath.empty() ? app.config.pubRoot : app.savePath;
  if (!BrowseForFolder(this, GBK(" 请选择保存目录 "), folder) || folder.empty()) return;
  DownloadPane* downloads = context_.panes.Downloads();
  if (!downloads) return;
  const int32_t retries = app.settings.options.autoStartFailedTask ? 5 : 0;
  // A refused name does not stop the rest; the names are gathered and shown in one box at the end.
  std::string refused;
  for (int row : entries) {
    if (const std::optional<DownloadRequest> request = browser_->DownloadInto(row, folder, retries)) {
      downloads->AddTask(*request);
    } else {
      refused += browser_->RecordAt(row)->item.fileName + " ";
    }
  }
  if (!refused.empty()) context_.boxes.ShowPlainBox(GBK("提示"), GBK("不能保存为这个文件名: ") + refused);
}

// Menu events and the popup both end here. Commands about the peer do nothing while its uid is
// unset, and the folder commands do nothing when the selection gives no folder link.
void CDirListPane::RunCommand(int id) {
  const UserId peer = browser_->PeerUid();
  switch (id) {
    case DirBrowser::kDownloadNow:
    case DirBrowser::kProperties:
      DownloadSelected();
      break;
    case DirBrowser::kChat:
      // The chat open with the peer comes forward; a new one is kept with the friends page.
      if (peer.IsSet()) OpenChatWithPeer(context_, peer);
      break;
    case DirBrowser::kAddFriend:
      if (peer.IsSet()) context_.people.AddFriend(peer);
      break;
    case DirBrowser::kBrowseHomePage:
      if (peer.IsSet()) OpenAddress(browser_->HomePageAddress(ToString(peer)));
      break;
    case DirBrowser::kEnterFolder:
      if (const std::string link = browser_->SelectedFolderLink(); !link.empty()) browser_->Navigate(link, false);
      break;
    case DirBrowser::kOpenInNewPage:
      if (const std::string link = browser_->SelectedFolderLink(); !link.empty()) host_.OpenInNewPage(link);
      break;
    case DirBrowser::kSortByName:
      list_->OnSortByName();
      break;
    case DirBrowser::kSortBySize:
      list_->OnSortBySize();
      break;
    case DirBrowser::kSortByTime:
      list_->OnSortByTime();
      break;
    case DirBrowser::kSortByExtension:
      list_->SortByColumn(kDirColExtension, 0);
      break;
    case DirBrowser::kViewLargeIcons:
      SetViewMode(0);
      break;
    case DirBrowser::kViewDetails:
      SetViewMode(1);
      break;
    case DirBrowser::kViewSmallIcons:
      SetViewMode(2);
      break;
    case DirBrowser::kViewList:
      SetViewMode(3);
      break;
    default:
      break;
  }
}

/*
 * Shows one search's files under a status line and runs the user's commands on them. The page
 * turns each set into a summary and hands the set on to its list, which keeps it in waiting_ while
 * PutRows moves it into rows_ slice by slice. Commands go the other way: a menu choice or an
 * activated row is resolved through rows_ to a record, and the record supplies the download
 * request, the folder list or the page address. Everything beyond the list, such as dialogs, panes
 * and settings, is reached through the shared ViewContext.
 */
#include "ui/files/search_result_page.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "ui/core/download_paths.h"
#include "ui/core/file_icons.h"
#include "ui/core/list_sort.h"
#include "ui/core/popup_menu_model.h"
#include "ui/core/size_time_text.h"
#include "ui/files/site_chooser_dlg.h"
#include "ui/link/search_merge.h"
#include "ui/link/search_result_rows.h"
#include "ui/skin/browse_for_folder.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"
#include "ui/views/download_pane.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/pane_links.h"

CSearchResultList::CSearchResultList(wxWindow* parent, ViewContext& context, std::string searchWord)
    : CStyledListCtrl(parent, context.skin, context.clock, context.listSort),
      context_(context),
      searchWord_(std::move(searchWord)),
      rows_(Model(), FileIconIndexForName),
      slices_(*this, [this] { return PutRows(kRowsPerSlice); }) {
  Bind(EVT_SKIN_LIST_ROW_ACTIVATED, [this](wxCommandEvent& event) {
    // The event carries only the row, so the column is taken from where the pointer is now. With
    // Enter, too, the pointer's place decides whether a link column is meant.
    const int column = HitTestColumn(ScreenToClient(wxGetMousePosition()));
    OnActivate(event.GetInt(), column);
  });
}

void CSearchResultList::ShowResults(SearchResultSet results) {
  ListModel::Batch batch(Model());
  rows_.Clear();
  // What waited of the last set goes: this one replaces it.
  waiting_ = std::move(results);
  // Reset together with waiting_, since the index counts into that set; an old index would skip
  // the first files of the new one.
  nextRow_ = 0;
  // The first slice at once (the rows on the screen), the rest while the program is idle.
  if (PutRows(kRowsPerSlice)) slices_.Start();
}

// Each call continues where the last one stopped. With 1200 files and slices of 500, nextRow_ goes
// to 500, then 1000, then 1200, and the third call returns false. An empty set returns false at
// once, so ShowResults starts no idle slices for it.
bool CSearchResultList::PutRows(size_t count) {
  nextRow_ = rows_.Put(waiting_, nextRow_, count);
  if (nextRow_ < waiting_.items.size()) return true;
  // Dropping the finished set frees its files and makes RowsWaiting() false.
  waiting_ = SearchResultSet{};
  nextRow_ = 0;
  return false;
}

// The largest count puts in all the remaining rows in one call, so that a sort does not order only
// part of the set.
void CSearchResultList::CompleteRows() { PutRows(SIZE_MAX); }

std::string CSearchResultList::GetCellText(int row, int column) const { return std::string(Model().Text(row, column)); }

void CSearchResultList::ShowPopupMenu() {
  auto menu = std::make_shared<PopupMenuModel>();
  menu->AddCommand(kDownloadNow, GBK("立即下载"));
  menu->AddCommand(kEnterRemoteFolder, GBK("进入远程文件夹"));
  menu->AddSeparator();
  menu->AddCommand(kSortByName, GBK("按文件名排序"));
  menu->AddCommand(kSortByMirrors, GBK("按镜像数排序"));
  menu->AddCommand(kSortBySize, GBK("按文件大小排序"));
  menu->AddCommand(kSortByTime, GBK("按发布时间排序"));
  menu->AddCommand(kSortByType, GBK("按文件类型排序"));
  menu->AddSeparator();
  menu->AddCommand(kProperties, GBK("属性"));
  // With nothing selected the row commands are greyed out, while the sorts, which need no
  // selection, stay available.
  if (GetSelectedRowsAtRightClick().empty()) {
    for (const int id : {kDownloadNow, kEnterRemoteFolder, kProperties})
      if (MenuItem* item = menu->FindCommand(id)) item->disabled = true;
  }
  // The choice arrives in a callback, by which time the list may have been destroyed; the weak
  // reference then reads as null and the choice is dropped. An id of 0 means that nothing was
  // chosen.
  wxWeakRef<CSearchResultList> self(this);
  SkinPopupMenu::Open(this, Skin(), menu, wxGetMousePosition(), MenuColorsOf(Skin()), [self](int chosen) {
    if (self && chosen != 0) self->RunCommand(chosen);
  });
}

void CSearchResultList::RunCommand(int command) {
  switch (command) {
    // Both commands share one path: a single selected row opens the properties dialog, several
    // rows ask for a folder.
    case kDownloadNow:
    case kProperties:
      OnDownloadNow();
      break;
    case kEnterRemoteFolder:
      OnEnterRemoteFolder();
      break;
    case kSortByName:
      OnSortByName();
      break;
    case kSortByMirrors:
      OnSortByMirrors();
      break;
    case kSortBySize:
      OnSortBySize();
      break;
    case kSortByTime:
      OnSortByTime();
      break;
    case kSortByType:
      OnSortByType();
      break;
    default:
      break;
  }
}

void CSearchResultList::OnSortByName() { SortByColumn(kResultName, kSortText); }
// Compared as numbers, because as text "10" would come before "9". Sizes likewise have a sort kind
// of their own, while name, time and type sort as text.
void CSearchResultList::OnSortByMirrors() { SortByColumn(kResultMirrors, kSortInteger); }
void CSearchResultList::OnSortBySize() { SortByColumn(kResultSize, kSortSize); }
void CSearchResultList::OnSortByTime() { SortByColumn(kResultTime, kSortText); }
void CSearchResultList::OnSortByType() { SortByColumn(kResultType, kSortText); }

// A selected row without a record is left out, so the result can be shorter than the selection, or
// empty.
std::vector<const SearchResultRecord*> CSearchResultList::SelectedRecords() const {
  std::vector<const SearchResultRecord*> records;
  for (const int row : Model().SelectedRows())
    if (const SearchResultRecord* record = rows_.RecordAt(row)) records.push_back(record);
  return records;
}

void CSearchResultList::ShowProperties(const SearchResultRecord& row) {
  const std::string folder =
      ProposedSaveFolder(context_.app.savePath, context_.app.config.pubRoot, SearchRowCell(row, kResultName));
  context_.pageDialogs.ShowDownloadProperties(SearchRowPropertiesRequest(row, searchWord_, folder));
}

void CSearchResultList::OnDownloadNow() {
  const std::vector<const SearchResultRecord*> records = SelectedRecords();
  if (records.empty()) return;
  if (records.size() == 1) {
    ShowProperties(*records.front());
    return;
  }
  std::string folder;
  // pick_, when set, replaces the folder picker. A cancelled or empty choice ends here, before any
  // task is added.
  const bool picked = pick_ ? pick_(folder) : BrowseForFolder(this, GBK(" 请选择保存目录 "), folder);
  if (!picked || folder.empty()) return;
  DownloadPane* downloads = context_.panes.Downloads();
  if (!downloads) return;
  // The retry count is 5 when failed tasks are to restart by themselves, otherwise 0; it applies
  // to every row of this batch.
  const int32_t retries = context_.app.settings.options.autoStartFailedTask ? 5 : 0;
  // A record that yields no request is passed over and the remaining ones are still added.
  for (const SearchResultRecord* record : records)
    if (const std::optional<DownloadRequest> request = SearchRowDownload(*record, folder, retries))
      downloads->AddTask(*request);
}

void CSearchResultList::OnEnterRemoteFolder() {
  // Choosers open one after another, one for each selected record, as ShowModal returns only when
  // its dialog closes.
  for (const SearchResultRecord* record : SelectedRecords()) {
    const std::vector<std::string> folders = SourceFolders(SearchRowSources(*record));
    if (choose_) {
      choose_(folders);
      continue;
    }
    CSiteChooserDlg dialog(nullptr, context_, folders);
    dialog.ShowModal();
  }
}

// Two rows can be in play: the link columns use the row passed in, while the other columns ignore
// it and use the first selected record.
void CSearchResultList::OnActivate(int row, int column) {
  const std::string& webRoot = context_.remote.GetWebRoots().webRoot3;
  const SearchResultRecord* record = rows_.RecordAt(row);
  if ((column == kResultComment || column == kResultMobile) && record) {
    const std::string name = SearchRowCell(*record, kResultName);
    // A row without a name does nothing here, and does not fall through to the download below.
    if (name.empty()) return;
    // The portal's pages open in the program's own browser.
    context_.panes.OpenWebPage(
        column == kResultComment
            ? CommentPageAddress(webRoot, name, SearchRowCell(*record, kResultMd5), context_.app.userId)
            : MobilePageAddress(webRoot, name, context_.app.userId));
    return;
  }
  const std::vector<const SearchResultRecord*> records = SelectedRecords();
  if (records.empty()) return;
  const SearchResultRecord& first = *records.front();
  if (IsSearchRowFolder(first)) {
    OpenFolderPage(DirectoryRowAddress(SearchRowFirstSource(first)));
    return;
  }
  ShowProperties(first);
}

void CSearchResultList::OpenFolderPage(const std::string& address) {
  if (address.compare(0, 7, "vorn://") == 0)
    context_.panes.OpenAddress(address);
  else
    context_.panes.OpenWebPage(address);
}

CSearchResultPage::CSearchResultPage(wxWindow* page, ViewContext& context, const std::string& searchWord,
                                     std::function<void()> refresh)
    : wxWindow(page, wxID_ANY, wxPoint(0, 0), page->GetClientSize(), wxBORDER_NONE),
      context_(context),
      icons_(context.skin),
      refresh_(std::move(refresh)) {
  // wxAutoBufferedPaintDC requires this background style; OnPaint then clears the whole area
  // itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  list_ = new CSearchResultList(this, context_, searchWord);
  list_->SetImageList(icons_.Small(), false);
  list_->SetImageList(icons_.Large(), true);
  list_->InitScrollBars();
  list_->SetRowToolTips([this](int row) {
    const SearchResultRecord* record = list_->Rows().RecordAt(row);
    return record ? SearchRowCell(*record, kResultName) : std::string();
  });
  status_ = GBK("正在搜索……");
  Bind(wxEVT_PAINT, &CSearchResultPage::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    event.Skip();
  });
  // Comes last because it uses list_; it also gives the list its first colours and layout.
  ReloadSkin();
}

void CSearchResultPage::LayOut() {
  const wxSize size = GetClientSize();
  // Leaves room for the status line and both scroll bars. The clamp matters in a tiny window: a
  // height of 15 less 22 would be negative, and wxWidgets gives -1 a special meaning in sizes.
  list_->SetSize(0, kStatusHeight, std::max(0, size.x - list_->GetVScrollBarWidth()),
                 std::max(0, size.y - kStatusHeight - list_->GetHScrollBarHeight()));
  list_->PositionScrollBars();
}

void CSearchResultPage::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const SkinColorTable& colors = context_.skin.Colors();
  dc.SetBackground(wxBrush(ToWxColour(colors[kListBkColor])));
  dc.Clear();
  dc.SetFont(SkinFont(GBK("宋体"), 12));
  dc.SetTextForeground(ToWxColour(colors[kTextColor]));
  const wxSize extent = dc.GetTextExtent(ToWx(status_));
  // Centres the text in the status line: one 16 pixels high starts at (22 - 16) / 2 = 3.
  dc.DrawText(ToWx(status_), 6, std::max(0, (kStatusHeight - extent.y) / 2));
}

// This name hides wxWindow::Refresh, so repaints in this class call the base version by its
// qualified name. Clearing comes first, so that it cannot wipe anything refresh_ puts in; without
// a refresh_ the old rows stay.
void CSearchResultPage::Refresh() {
  if (!refresh_) return;
  ClearResults();
  refresh_();
}

void CSearchResultPage::ReloadSkin() {
  icons_.ReloadSkin(context_.skin);
  list_->SetBkColor(context_.skin.Colors()[kListBkColor]);
  list_->ReloadSkinBitmaps(context_.skin);
  LayOut();
  wxWindow::Refresh(false);
}

void CSearchResultPage::ShowResults(SearchResultSet results) {
  // The summary must be built before the set is moved into the list, after which its item count
  // can no longer be relied on.
  status_ = SearchSummaryText(results.total, static_cast<int64_t>(results.items.size()));
  LogDebug("Vorn: search results %s\n", status_.c_str());
  list_->ShowResults(std::move(results));
  wxWindow::Refresh(false);
}

void CSearchResultPage::ClearResults() {
  // An empty set also discards rows of the previous set that were still waiting.
  list_->ShowResults(SearchResultSet{});
  status_ = GBK("正在搜索……");
  wxWindow::Refresh(false);
}

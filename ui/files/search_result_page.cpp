#include "ui/files/search_result_page.h"

#include <algorithm>
#include <cstdlib>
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
    : CStyledListCtrl(parent, context.skin, context.clock, context.listSort, context.pageDialogs),
      context_(context),
      searchWord_(std::move(searchWord)),
      slices_(*this, [this] { return PutRows(kRowsPerSlice); }) {
  Bind(EVT_SKIN_LIST_ROW_ACTIVATED, [this](wxCommandEvent& event) {
    const int column = HitTestColumn(ScreenToClient(wxGetMousePosition()));
    OnActivate(event.GetInt(), column);
  });
}

void CSearchResultList::InitColumns() {
  const auto& columns = SearchResultColumns();
  for (size_t i = 0; i < columns.size(); ++i)
    Model().InsertColumn(static_cast<int>(i), InternGbkLiteral(columns[i].title), columns[i].width);
}

int CSearchResultList::GetSortKind(int column) { return SearchResultSortKind(column); }

void CSearchResultList::ShowResults(SearchResultSet results) {
  ListModel::Batch batch(Model());
  Model().DeleteAllRows();
  // What waited of the last set goes: this one replaces it.
  waiting_ = std::move(results);
  nextRow_ = 0;
  // The first slice at once (the rows on the screen), the rest while the program is idle.
  if (PutRows(kRowsPerSlice)) slices_.Start();
}

bool CSearchResultList::PutRows(size_t count) {
  const size_t first = nextRow_;
  nextRow_ = PutSearchResultRows(Model(), waiting_, first, count, FileIconIndexForName);
  // The files put in are in the rows' texts now: their room goes back a slice at a time.
  for (size_t i = first; i < nextRow_; ++i) waiting_.items[i] = SearchResultItem();
  if (nextRow_ < waiting_.items.size()) return true;
  waiting_ = SearchResultSet{};
  nextRow_ = 0;
  return false;
}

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
  if (GetSelectedRowsAtRightClick().empty()) {
    for (const int id : {kDownloadNow, kEnterRemoteFolder, kProperties})
      if (MenuItem* item = menu->FindCommand(id)) item->disabled = true;
  }
  wxWeakRef<CSearchResultList> self(this);
  SkinPopupMenu::Open(this, Skin(), menu, wxGetMousePosition(), MenuColorsOf(Skin()), [self](int chosen) {
    if (self && chosen != 0) self->RunCommand(chosen);
  });
}

void CSearchResultList::RunCommand(int command) {
  switch (command) {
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
void CSearchResultList::OnSortByMirrors() { SortByColumn(kResultMirrors, kSortInteger); }
void CSearchResultList::OnSortBySize() { SortByColumn(kResultSize, kSortSize); }
void CSearchResultList::OnSortByTime() { SortByColumn(kResultTime, kSortText); }
void CSearchResultList::OnSortByType() { SortByColumn(kResultType, kSortText); }

DownloadPropertiesRequest CSearchResultList::RequestOfRow(int row) const {
  DownloadPropertiesRequest request;
  request.searchWord = searchWord_;
  request.fileName = GetCellText(row, kResultName);
  request.saveFolder = ProposedSaveFolder(context_.app.savePath, context_.app.config.pubRoot, request.fileName);
  request.sizeText = GetCellText(row, kResultSize);
  request.dateText = GetCellText(row, kResultTime);
  request.mirrorCount = SortIntegerValue(GetCellText(row, kResultMirrors));
  request.sources = RowSourceUrls(GetCellText(row, kResultSources));
  request.md5 = GetCellText(row, kResultMd5);
  request.directory = IsDirectoryTypeText(GetCellText(row, kResultType));
  const std::string exact = GetCellText(row, kResultExactSize);
  request.exactSize = exact.empty() ? -1 : static_cast<int64_t>(std::strtoll(exact.c_str(), nullptr, 10));
  return request;
}

void CSearchResultList::OnDownloadNow() {
  const std::vector<int> rows = Model().SelectedRows();
  if (rows.empty()) return;
  if (rows.size() == 1) {
    ShowDownloadPropertiesDlg(RequestOfRow(rows.front()));
    return;
  }
  std::string folder;
  const bool picked = pick_ ? pick_(folder) : BrowseForFolder(this, GBK(" 请选择保存目录 "), folder);
  if (!picked || folder.empty()) return;
  DownloadPane* downloads = context_.panes.Downloads();
  if (!downloads) return;
  for (const int row : rows) {
    // The name comes from a search server: it becomes a file only inside the chosen folder.
    const std::optional<std::string> path = ConfinedChildPath(folder, GetCellText(row, kResultName));
    if (!path) continue;
    DownloadRequest request;
    request.sources = RowSourceUrls(GetCellText(row, kResultSources));
    request.localPath = *path;
    request.size = ParseFileSize(GetCellText(row, kResultSize));
    request.md5 = GetCellText(row, kResultMd5);
    request.preview = false;
    request.retries = context_.app.settings.options.autoStartFailedTask ? 5 : 0;
    request.directory = IsDirectoryTypeText(GetCellText(row, kResultType));
    request.quiet = false;
    downloads->AddTask(request);
  }
}

void CSearchResultList::OnEnterRemoteFolder() {
  for (const int row : Model().SelectedRows()) {
    const std::vector<std::string> folders = SourceFolders(RowSourceUrls(GetCellText(row, kResultSources)));
    if (choose_) {
      choose_(folders);
      continue;
    }
    CSiteChooserDlg dialog(nullptr, context_, folders);
    dialog.ShowModal();
  }
}

void CSearchResultList::OnActivate(int row, int column) {
  const std::string& webRoot = context_.remote.GetWebRoots().webRoot3;
  if ((column == kResultComment || column == kResultMobile) && row >= 0 && row < Model().RowCount()) {
    const std::string name = GetCellText(row, kResultName);
    if (name.empty()) return;
    // The portal's pages open in the program's own browser.
    context_.panes.OpenWebPage(
        column == kResultComment ? CommentPageAddress(webRoot, name, GetCellText(row, kResultMd5), context_.app.userId)
                                 : MobilePageAddress(webRoot, name, context_.app.userId));
    return;
  }
  const std::vector<int> rows = Model().SelectedRows();
  if (rows.empty()) return;
  const int first = rows.front();
  if (IsDirectoryTypeText(GetCellText(first, kResultType))) {
    OpenFolderPage(DirectoryRowAddress(RowFirstUrl(GetCellText(first, kResultSources))));
    return;
  }
  ShowDownloadPropertiesDlg(RequestOfRow(first));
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
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  list_ = new CSearchResultList(this, context_, searchWord);
  list_->SetImageList(icons_.Small(), false);
  list_->SetImageList(icons_.Large(), true);
  list_->InitScrollBars();
  list_->SetRowToolTips([this](int row) { return list_->GetCellText(row, kResultName); });
  status_ = GBK("正在搜索……");
  Bind(wxEVT_PAINT, &CSearchResultPage::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    event.Skip();
  });
  ReloadSkin();
}

void CSearchResultPage::LayOut() {
  const wxSize size = GetClientSize();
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
  dc.DrawText(ToWx(status_), 6, std::max(0, (kStatusHeight - extent.y) / 2));
}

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
  // Files shown from a search say where the next download came from.
  context_.app.browseContext = 0;
  status_ = SearchSummaryText(results.total, static_cast<int64_t>(results.items.size()));
  LogDebug("Vorn: search results %s\n", status_.c_str());
  list_->ShowResults(std::move(results));
  wxWindow::Refresh(false);
}

void CSearchResultPage::ClearResults() {
  list_->ShowResults(SearchResultSet{});
  status_ = GBK("正在搜索……");
  wxWindow::Refresh(false);
}

#include "ui/views/vorn_tab.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/region.h>

#include "common/gbk_text.h"
#include "ui/core/tab_row.h"
#include "ui/skin/close_tab_ctrl.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/skin/wx_text.h"
#include "ui/views/browse_page.h"
#include "ui/views/file_pages.h"
#include "ui/views/right_view.h"
#include "ui/views/skin_view.h"
#include "ui/views/pane_links.h"

namespace {

constexpr size_t kMaxTitleBytes = 63;

wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

CBrowsePage* AsPage(TabPage* page) { return static_cast<CBrowsePage*>(page); }

// A tab's shape: its rectangle less the outer pixel of each top corner (rounded with radius 2).
wxRegion TabShape(const wxRect& r) {
  wxRegion shape(r);
  shape.Subtract(wxRect(r.x, r.y, 1, 1));
  shape.Subtract(wxRect(r.GetRight(), r.y, 1, 1));
  return shape;
}

// The region less a band of `width` pixels along its border.
wxRegion Shrunk(const wxRegion& region, int width) {
  wxRegion inner(region);
  for (const wxPoint& d :
       {wxPoint(-width, -width), wxPoint(width, -width), wxPoint(-width, width), wxPoint(width, width)}) {
    wxRegion moved(region);
    moved.Offset(d.x, d.y);
    inner.Intersect(moved);
  }
  return inner;
}

void FillRegion(wxDC& dc, const wxRegion& region, const wxColour& colour) {
  if (region.IsEmpty()) return;
  dc.SetDeviceClippingRegion(region);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(colour));
  const wxRect box = region.GetBox();
  dc.DrawRectangle(box);
  dc.DestroyClippingRegion();
}

// A frame `width` pixels wide along the inside of the region's border.
void FrameRegion(wxDC& dc, const wxRegion& region, const wxColour& colour, int width) {
  wxRegion band(region);
  band.Subtract(Shrunk(region, width));
  FillRegion(dc, band, colour);
}

// A vertical gradient from c0 to c1 over the region in n bands.
void FillGradient(wxDC& dc, const wxRegion& region, COLORREF c0, COLORREF c1, int n) {
  const wxRect box = region.GetBox();
  if (n < 1 || box.IsEmpty()) return;
  const double bandHeight = static_cast<double>(box.height) / n;
  const double step = n > 1 ? 1.0 / (n - 1) : 0.0;
  for (int k = 0; k < n; ++k) {
    const int top = box.y + static_cast<int>(k * bandHeight);
    const int bottom = k + 1 < n ? box.y + static_cast<int>((k + 1) * bandHeight) + 1 : box.GetBottom() + 2;
    const double t = k * step;
    const auto mix = [t](int a, int b) { return static_cast<unsigned char>(a + (b - a) * t); };
    const wxColour colour(mix(ColorRefRed(c0), ColorRefRed(c1)), mix(ColorRefGreen(c0), ColorRefGreen(c1)),
                          mix(ColorRefBlue(c0), ColorRefBlue(c1)));
    wxRegion band(wxRect(box.x, top, box.width, std::max(0, bottom - top)));
    band.Intersect(region);
    FillRegion(dc, band, colour);
  }
}

}  // namespace

CVornTab::CVornTab(wxWindow* parent, const wxRect& rect, ViewContext& context, FilePages& pages)
    : wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      context_(context),
      filePages_(pages),
      searchLocks_(std::make_shared<SearchLockTable>()) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  tabCtrl_ = new CCloseTabCtrl(this, kTabCtrlId);
  tabCtrl_->SetFonts(SkinFont("Sevenet 7", 17, wxFONTWEIGHT_SEMIBOLD, true),
                     SkinFont("Sevenet 7", 16, wxFONTWEIGHT_SEMIBOLD));
  tabCtrl_->SetPainter([this](CCloseTabCtrl& row, wxDC& dc) { PaintRow(row, dc); });
  // The texts in a face that fits the 16-row tabs: the row's fonts name heights in cells.
  textFont_ = SkinFont("Sevenet 7", TabRow::kTextHeight);
  selectedFont_ = SkinFont("Sevenet 7", TabRow::kTextHeight, wxFONTWEIGHT_BOLD);
  ApplySkinColors();
  Bind(wxEVT_PAINT, &CVornTab::OnPaint, this);
  Bind(wxEVT_SIZE, &CVornTab::OnSize, this);
  Bind(EVT_CLOSE_TAB_SELCHANGE, &CVornTab::OnSelChange, this, kTabCtrlId);
  Bind(EVT_CLOSE_TAB_RCLICK, &CVornTab::OnCloseClick, this, kTabCtrlId);
  Bind(EVT_CLOSE_TAB_DBLCLK, &CVornTab::OnCloseClick, this, kTabCtrlId);
  LayOut();
}

CVornTab::~CVornTab() {
  // The pages are child windows and go with the strip; a search page's worker is kept out by its
  // key's lock while it goes.
  while (model_.Count() > 0) {
    const TabStripModel::Closing closing = model_.Close(model_.Count() - 1);
    DeleteTabPage(*searchLocks_, closing.page, [](TabPage* page) { AsPage(page)->Destroy(); });
  }
}

void CVornTab::ApplySkinColors() {
  const SkinColorTable& colors = context_.skin.Colors();
  back_ = colors[kBkColor];
  unselTop_ = colors[kTabUnselTopColor];
  unselBottom_ = colors[kTabUnselBottomColor];
  selTop_ = MakeColorRef(255, 255, 255);
  header_ = colors[kTabHeaderColor];
  unselBorder_ = colors[kTabUnselBorderColor];
  // The skin's selected-tab text is white, which does not read on the selected tab's light fill.
  tabCtrl_->SetDrawInfo(SelectedTabTextColor(colors), colors[kTabUnselTextColor]);
  wxWindow::Refresh(false);
}

void CVornTab::ReloadSkin() {
  ApplySkinColors();
  for (int i = 0; i < model_.Count(); ++i) AsPage(model_.At(i))->ReloadSkin();
}

CRightView* CVornTab::RightView() const { return dynamic_cast<CRightView*>(GetParent()); }

void CVornTab::SetAddressText(const std::string& text) { context_.panes.SetAddressText(text); }

void CVornTab::ShowDownloadPane(bool show) { context_.frame.ShowDownloadPane(show); }

void CVornTab::PlacePage(CBrowsePage* page) { page->SetSize(pageInner_); }

void CVornTab::RepaintRow() { tabCtrl_->Refresh(false); }

CBrowsePage* CVornTab::MakePage(const std::string& address, int kind) {
  return CBrowsePage::Make(this, pageInner_, context_, filePages_, address, kind);
}

CBrowsePage* CVornTab::MakeSearchPage(const SearchQuery& query, SearchKey key) {
  return CBrowsePage::MakeSearch(this, pageInner_, context_, filePages_, query, key);
}

void CVornTab::ClosePostPage() {
  auto* active = AsPage(model_.Active());
  if (active && active->IsPostPage()) ClosePage(model_.IndexOf(active));
}

void CVornTab::AddPage(int index, CBrowsePage* page, const std::string& title, bool show) {
  FitTabWidths(model_.Count() + 1);
  tabCtrl_->InsertItem(index, CutGbkText(title, kMaxTitleBytes));
  SetCurPage(index);
  if (show) {
    if (auto* active = AsPage(model_.Active())) active->Hide();
  }
  model_.SetActive(page);
  model_.Insert(index, page);
  PlacePage(page);
  if (show) page->Show();
}

CBrowsePage* CVornTab::OpenPage(const std::string& address, int kind) {
  ClosePostPage();
  const std::string normal = NormalizePageAddress(address, kind);
  // A folder, web or text page that is open already comes to the front instead of a second tab.
  if (kind == kPeerFolderPage || kind == kWebPage || kind == kTextPage) {
    for (int i = 0; i < model_.Count(); ++i) {
      CBrowsePage* open = AsPage(model_.At(i));
      if (open->GetPageKind() != kind || open->GetAddress() != normal) continue;
      SelectPage(i);
      return open;
    }
  }
  // A page whose window cannot be made leaves no tab.
  CBrowsePage* page = MakePage(normal, kind);
  if (!page) return nullptr;
  if (model_.Count() == 0 && kind != kPostPage) {
    if (CRightView* view = RightView()) view->SetHomeMode(false);
  }
  AddPage(model_.Count(), page, PageTabTitle(normal, context_.app.programDir), kind != kPostPage);
  if (kind != kPostPage) {
    wxWindow::Refresh(false);
    SetAddressText(address);
  }
  return page;
}

CBrowsePage* CVornTab::OpenSearchPage(SearchQuery query) {
  ClosePostPage();
  const SearchKey key = nextSearchKey_++;
  searchLocks_->LockFor(key);
  CBrowsePage* page = MakeSearchPage(query, key);
  if (!page) {
    searchLocks_->Forget(key);
    return nullptr;
  }
  if (model_.Count() == 0) {
    if (CRightView* view = RightView()) view->SetHomeMode(false);
  }
  AddPage(model_.Count(), page, query.keyword, true);
  RepaintRow();
  return page;
}

int CVornTab::InsertPage(int index, const std::string& address, int kind) {
  if (index < 0 || index >= model_.Count()) return -1;
  CBrowsePage* page = MakePage(address, kind);
  if (!page) return -1;
  AddPage(index + 1, page, address, true);
  RepaintRow();
  return index + 1;
}

void CVornTab::ClosePage(int index) {
  auto* before = AsPage(model_.Active());
  const TabStripModel::Closing closing = model_.Close(index);
  if (!closing.page) return;
  auto* closed = AsPage(closing.page);
  auto* next = AsPage(closing.next);
  tabCtrl_->DeleteItem(index);
  closed->Hide();
  // The page shown before stays hidden when another tab becomes the page shown.
  if (before && before != closed && before != next) before->Hide();
  if (next) {
    SetCurPage(closing.nextIndex);
    ReportPage(next);
    ShowDownloadPane(next->GetPageKind() != kWebPage);
  }
  if (closing.nowEmpty) {
    if (CRightView* view = RightView()) view->SetHomeMode(true);
  }
  DeleteTabPage(*searchLocks_, closed, [](TabPage* page) { AsPage(page)->Destroy(); });
  RepaintRow();
}

void CVornTab::ReportPage(CBrowsePage* page) {
  PlacePage(page);
  page->Show();
  if (page->IsDirListPage()) {
    if (CRightView* view = RightView()) view->ShowPageTitle(GetPageTitle(FindPageIndex(page)));
  }
}

void CVornTab::ShowServiceStatus() {
  if (!model_.StatusPage()) {
    CBrowsePage* page = OpenPage(ServiceStatusTitle(), kServiceStatusPage);
    if (!page) return;
    model_.SetStatusPage(page);
  }
  auto* status = AsPage(model_.StatusPage());
  if (auto* active = AsPage(model_.Active()); active && active != status) active->Hide();
  model_.SetActive(status);
  SetCurPage(FindPageIndex(status));
  PlacePage(status);
  status->Show();
  RepaintRow();
  ShowDownloadPane(true);
  context_.bridge.BridgeGetFtpStatus();
  context_.bridge.BridgeGetQueStatus();
}

int CVornTab::FindPageIndex(const CBrowsePage* page) const { return model_.IndexOf(page); }

CBrowsePage* CVornTab::FindPageBySearchKey(SearchKey key) const { return AsPage(model_.FindBySearchKey(key)); }

void CVornTab::SetPageTitle(int index, const std::string& text) {
  if (index < 0 || index >= tabCtrl_->GetItemCount()) return;
  tabCtrl_->SetItemText(index, CutGbkText(text, kMaxTitleBytes));
  RepaintRow();
}

std::string CVornTab::GetPageTitle(int index) const {
  if (index < 0 || index >= tabCtrl_->GetItemCount()) return {};
  return CutGbkText(tabCtrl_->GetItemText(index), kMaxTitleBytes);
}

void CVornTab::SetPageText(int index, const std::string& text) {
  if (CBrowsePage* page = GetPage(index)) page->SetText(text);
}

int CVornTab::GetPageCount() const { return tabCtrl_->GetItemCount(); }

CBrowsePage* CVornTab::GetActivePage() const { return AsPage(model_.Active()); }

CBrowsePage* CVornTab::GetPage(int index) const { return AsPage(model_.At(index)); }

int CVornTab::FindPageByAddress(const std::string& address) const {
  for (int i = 0; i < model_.Count(); ++i) {
    if (AsPage(model_.At(i))->GetAddress() == address) return i;
  }
  return -1;
}

void CVornTab::ClearPageResults(int index) {
  CBrowsePage* page = GetPage(index);
  if (page && page->IsSearchResultPage()) page->GetResultList()->ClearResults();
}

void CVornTab::ShowPageResults(int index, SearchResultSet results) {
  CBrowsePage* page = GetPage(index);
  if (page && page->IsSearchResultPage()) page->GetResultList()->ShowResults(std::move(results));
}

void CVornTab::GoBack() {
  if (CBrowsePage* page = GetActivePage()) page->GoBack();
}

void CVornTab::GoForward() {
  if (CBrowsePage* page = GetActivePage()) page->GoForward();
}

void CVornTab::Refresh() {
  if (CBrowsePage* page = GetActivePage()) page->Refresh();
}

void CVornTab::SetCurPage(int index) {
  if (index < 0 || index >= tabCtrl_->GetItemCount()) return;
  tabCtrl_->SetCurSel(index);
  tabCtrl_->SetPrevSel(index);
}

bool CVornTab::FitTabWidths(int count) {
  if (tabCtrl_->GetItemCount() == 0 && count <= 0) return false;
  const int width = FitTabWidth(tabBar_.width, count, kMaxTabWidth, kWidthReserve);
  if (width < 0) return false;
  const int top = TabRow::kTop;
  if (tabCtrl_->GetItemCount() == 0 || tabCtrl_->GetItemRect(0).width != width) {
    tabCtrl_->SetItemSize(wxSize(width, tabBar_.GetBottom() + 1 - top));
  }
  return true;
}

bool CVornTab::FitTabWidths() {
  if (tabCtrl_->GetItemCount() == 0) return false;
  return FitTabWidths(tabCtrl_->GetItemCount());
}

void CVornTab::OnSize(wxSizeEvent& event) {
  LayOut();
  event.Skip();
}

void CVornTab::LayOut() {
  const wxSize size = GetClientSize();
  if (size.x <= 0 || size.y <= 0) return;
  const int firstLeft = TabRow::kFirstLeft;
  const StripRects rects = LayOutStrip(size.x, size.y, firstLeft);
  tabBar_ = ToWxRect(rects.tabBar);
  pageArea_ = ToWxRect(rects.pageArea);
  pageInner_ = ToWxRect(rects.pageInner);
  leftMargin_ = ToWxRect(rects.leftMargin);
  tabCtrl_->SetSize(tabBar_);
  FitTabWidths();
  for (int i = 0; i < model_.Count(); ++i) PlacePage(AsPage(model_.At(i)));
  wxWindow::Refresh(false);
}

void CVornTab::OnSelChange(wxCommandEvent& event) { SelectPage(event.GetInt()); }

void CVornTab::SelectPage(int selected) {
  if (selected < 0 || selected >= model_.Count()) return;
  tabCtrl_->SetCurSel(selected);
  if (CBrowsePage* previous = GetPage(tabCtrl_->GetPrevSel())) previous->Hide();
  CBrowsePage* page = GetPage(selected);
  if (auto* active = GetActivePage(); active && active != page) active->Hide();
  model_.SetActive(page);
  if (page) {
    ShowDownloadPane(page->GetPageKind() != kWebPage);
    ReportPage(page);
  }
  tabCtrl_->SetPrevSel(selected);
  RepaintRow();
  SetAddressText(GetPageTitle(selected));
}

void CVornTab::OnCloseClick(wxCommandEvent& event) { ClosePage(event.GetInt()); }

// The outline of the page frame: the page area reaching 2 rows into the tab row, joined with the
// selected tab so that the tab opens into the frame.
void CVornTab::PaintOutline(wxDC& dc) {
  wxRegion outline(wxRect(pageArea_.x, pageArea_.y - 2, pageArea_.width, pageArea_.height + 2));
  const int selected = tabCtrl_->GetCurSel();
  if (selected >= 0) outline.Union(TabShape(tabCtrl_->GetItemRect(selected)));
  FrameRegion(dc, outline, *wxWHITE, 2);
  FrameRegion(dc, outline, ViewColour(header_), 1);
}

void CVornTab::PaintRow(CCloseTabCtrl& row, wxDC& dc) {
  const wxSize size = row.GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ViewColour(back_)));
  dc.DrawRectangle(0, 0, size.x, size.y);
  FitTabWidths();
  const int selected = row.GetCurSel();
  for (int i = 0; i < row.GetItemCount(); ++i) {
    const wxRect r = row.GetItemRect(i);
    const int middle = (r.y + r.GetBottom() + 1) / 2;
    const int bands = std::max(1, middle);
    const wxRegion shape = TabShape(r);
    wxRegion upper(shape), lower(shape);
    upper.Intersect(wxRect(r.x, r.y, r.width, middle - r.y));
    lower.Intersect(wxRect(r.x, middle, r.width, r.GetBottom() + 1 - middle));
    if (i == selected) {
      FillGradient(dc, upper, selTop_, header_, bands);
      FillRegion(dc, lower, ViewColour(header_));
    } else {
      FillRegion(dc, upper, ViewColour(unselTop_));
      FillGradient(dc, lower, unselTop_, unselBottom_, bands);
      FrameRegion(dc, shape, ViewColour(unselBottom_), 2);
      FrameRegion(dc, shape, ViewColour(unselBorder_), 1);
    }
  }
  PaintOutline(dc);
  for (int i = 0; i < row.GetItemCount(); ++i) {
    const wxRect r = row.GetItemRect(i);
    const PixelRect item = PixelRect::FromSize(r.x, r.y, r.width, r.height);
    const wxRect textRect = ToWxRect(TabRow::TextRect(item));
    const bool isSelected = i == selected;
    dc.SetFont(isSelected ? selectedFont_ : textFont_);
    const wxString text = ShownTabTitle(dc, row.GetItemText(i), textRect.width);
    // Every title on the same baseline, centred on the tab whatever faces its letters come from.
    wxCoord width = 0, height = 0, descent = 0;
    dc.GetTextExtent(text, &width, &height, &descent);
    const int y = TabRow::TextBaseline(item, TabRow::kTextHeight) - (height - descent);
    dc.SetClippingRegion(textRect);
    dc.SetTextForeground(ViewColour(isSelected ? row.GetSelectedTextColour() : row.GetUnselectedTextColour()));
    dc.DrawText(text, textRect.x, y);
    dc.DestroyClippingRegion();
  }
}

void CVornTab::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ViewColour(back_)));
  dc.DrawRectangle(leftMargin_);
  dc.DrawRectangle(tabBar_);
  dc.SetBrush(wxBrush(ViewColour(context_.skin.Colors()[kBkColor])));
  dc.DrawRectangle(pageArea_);
  FrameRegion(dc, wxRegion(pageArea_), ViewColour(header_), 3);
  PaintOutline(dc);
}

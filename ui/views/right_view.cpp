#include "ui/views/right_view.h"

#include "ui/skin/draw_bitmap.h"
#include "ui/views/file_pages.h"
#include "ui/views/vorn_tab.h"

CRightView::CRightView(wxWindow* parent, ViewContext& context) : SkinView(parent, context) { LoadPictures(); }
CRightView::~CRightView() = default;

void CRightView::LoadPictures() { skin().Load(right_, "frame\\right.bmp"); }

void CRightView::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ViewColour(colors()[kBkColor])));
  dc.DrawRectangle(0, 0, size.x, size.y);
  TileBitmap(right_, dc, wxRect(size.x - right_.GetSize().x, 0, right_.GetSize().x, size.y));
}

void CRightView::OpenAddress(const std::string&) {}
void CRightView::GoToAddress(const std::string&) {}
void CRightView::OpenWebPage(const std::string&) {}
void CRightView::ShowTextPage(const std::string&, const std::string&) {}
void CRightView::ShowSearchPage(SearchQuery) {}
void CRightView::StartSearch(const std::string&) {}
void CRightView::GoBack() {}
void CRightView::GoForward() {}
void CRightView::Refresh() {}
void CRightView::ShowServiceStatus() {}
void CRightView::UpdateServiceStatus(const std::vector<UploadItem>&, int) {}
void CRightView::ShowPageTitle(const std::string&) {}
void CRightView::SetHomeMode(bool home) { homeMode_ = home; }
void CRightView::ReloadSkin() { SkinView::ReloadSkin(); }
void CRightView::SetFilePages(FilePages&) {}

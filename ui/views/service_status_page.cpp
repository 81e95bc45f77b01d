#include "ui/views/service_status_page.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "ui/skin/wx_colour.h"

CUploadListCtrl::CUploadListCtrl(wxWindow* parent, ViewContext& context)
    : CStyledListCtrl(parent, context.skin, context.clock, context.listSort, noDownloads_), rows_(Model()) {}

CServiceStatusPage::CServiceStatusPage(wxWindow* page, ViewContext& context)
    : wxWindow(page, wxID_ANY, wxPoint(0, 0), page->GetClientSize(), wxBORDER_NONE), context_(context) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  list_ = new CUploadListCtrl(this, context_);
  list_->InitScrollBars();
  ReloadSkin();
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(ToWxColour(context_.skin.Colors()[kListBkColor])));
    dc.Clear();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    event.Skip();
  });
  LayOut();
  // Registered last: no answer comes before the list is whole.
  ticket_ = context_.answers.Register(*this, AnswerRegistry::kServiceStatus);
}

void CServiceStatusPage::LayOut() {
  // The list leaves the strips its bars stand in, at its right and below it.
  const wxSize size = GetClientSize();
  list_->SetSize(0, 0, std::max(0, size.x - list_->GetVScrollBarWidth()),
                 std::max(0, size.y - list_->GetHScrollBarHeight()));
  list_->PositionScrollBars();
}

void CServiceStatusPage::Refresh() {
  context_.bridge.BridgeGetFtpStatus();
  context_.bridge.BridgeGetQueStatus();
}

void CServiceStatusPage::ReloadSkin() {
  list_->SetBkColor(context_.skin.Colors()[kListBkColor]);
  list_->ReloadSkinBitmaps(context_.skin);
  LayOut();
  wxWindow::Refresh(false);
}

void CServiceStatusPage::OnServiceStatus(const std::vector<UploadItem>& items, int kind) {
  // The status lists go to the page while it shows (the tab strip's page in front).
  if (!IsShownOnScreen()) return;
  list_->Rows().Update(items, kind);
}

#include "ui/app/main_frame.h"

#include <cmath>

#include <wx/region.h>

#include "ui/app/frame_panes.h"
#include "ui/skin/wx_text.h"

CMainFrame::CMainFrame(const SkinContext& skin, const WindowRect& placement)
    : wxFrame(nullptr, wxID_ANY, "OrvikVorn", wxPoint(placement.left, placement.top),
              wxSize(placement.right, placement.bottom), wxBORDER_NONE | wxFRAME_SHAPED | wxCLIP_CHILDREN) {
  const COLORREF splitter = skin.Colors()[kSplitterBkColor];
  SetBackgroundColour(wxColour(ColorRefRed(splitter), ColorRefGreen(splitter), ColorRefBlue(splitter)));
  top_ = new FrameTopPane(this, skin);
  middle_ = new FrameMiddlePane(this, skin);
  bottom_ = new FrameBottomPane(this, skin);
  top_->SetPaintedHook([this] { PanePainted(0); });
  middle_->SetPaintedHook([this] { PanePainted(1); });
  bottom_->SetPaintedHook([this] { PanePainted(2); });

  wxAcceleratorEntry keys[] = {{wxACCEL_ALT, WXK_F4, wxID_CLOSE}};
  SetAcceleratorTable(wxAcceleratorTable(1, keys));
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
  Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
  LayOut();
}

void CMainFrame::OnSize(wxSizeEvent&) {
  LayOut();
  CutCorners();
}

void CMainFrame::LayOut() {
  const wxSize client = GetClientSize();
  if (client.x <= 0 || client.y <= 0) return;
  const int middle = std::max(0, client.y - kBottomOffset);
  const int middleTop = kTopPaneHeight + kSplitterBar;
  const int bottomTop = middleTop + middle + kSplitterBar;
  top_->SetSize(0, 0, client.x, kTopPaneHeight);
  middle_->SetSize(0, middleTop, client.x, middle);
  bottom_->SetSize(0, bottomTop, client.x, std::max(0, client.y - bottomTop));
}

// The window without the part of each 12 x 12 corner square that lies outside the circle of
// radius 12 in that corner.
void CMainFrame::CutCorners() {
  const wxSize size = GetSize();
  if (size.x < 2 * kCornerRadius || size.y < 2 * kCornerRadius) return;
  wxRegion region(0, 0, size.x, size.y);
  for (int y = 0; y < kCornerRadius; ++y) {
    const double dy = kCornerRadius - y - 0.5;
    const int cut = kCornerRadius - static_cast<int>(std::lround(std::sqrt(kCornerRadius * kCornerRadius - dy * dy)));
    if (cut <= 0) continue;
    region.Subtract(wxRect(0, y, cut, 1));
    region.Subtract(wxRect(size.x - cut, y, cut, 1));
    region.Subtract(wxRect(0, size.y - 1 - y, cut, 1));
    region.Subtract(wxRect(size.x - cut, size.y - 1 - y, cut, 1));
  }
  SetShape(region);
}

void CMainFrame::PanePainted(int pane) {
  if (paintedPanes_ == 7) return;
  paintedPanes_ |= 1u << pane;
  if (paintedPanes_ == 7 && firstPaint_) firstPaint_();
}

#include "ui/app/main_frame.h"

#include <algorithm>
#include <cmath>

#include <wx/region.h>

#include "ui/app/app_services.h"
#include "ui/app/window_drag.h"
#include "ui/skin/skin_splitter_wnd.h"
#include "ui/skin/work_area.h"
#include "ui/views/bottom_view.h"
#include "ui/views/download_view_placeholder.h"
#include "ui/views/left_view.h"
#include "ui/views/right_view.h"
#include "ui/views/vorn_view.h"

namespace {

constexpr int kMiddleGap = 6;
constexpr int kInnerGap = 4;

// The views whose first paint the frame waits for (the download view may start without room).
enum PaintedView { kTop, kLeft, kRight, kBottom, kViewCount };
constexpr unsigned kAllPainted = (1u << kViewCount) - 1;

}  // namespace

CMainFrame::CMainFrame(AppServices& services) : services_(services), context_(services.MakeViewContext(*this)) {
  VornAppState& app = services.State();
  const WindowRect& placement = app.settings.window.rect;
  Create(nullptr, wxID_ANY, "OrvikVorn", wxPoint(placement.left, placement.top),
         wxSize(placement.right, placement.bottom), wxBORDER_NONE | wxFRAME_SHAPED | wxCLIP_CHILDREN);
  app.fit.restore = PixelRect::FromSize(placement.left, placement.top, placement.right, placement.bottom);
  SetMinSize(MinimumSize());
  CreateViews();

  wxAcceleratorEntry keys[] = {{wxACCEL_ALT, WXK_F4, wxID_CLOSE}};
  SetAcceleratorTable(wxAcceleratorTable(1, keys));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { DoClose(); }, wxID_CLOSE);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { DoClose(); });
  Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);

  if (IsWindowFittedToWorkArea(this)) {
    app.fit.fitted = true;
    const WindowRect defaults = DefaultUISettings(services.Desktop()).window.rect;
    app.fit.restore = PixelRect::FromSize(defaults.left, defaults.top, defaults.right, defaults.bottom);
  }
  LayOut();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::CreateViews() {
  const COLORREF splitter = services_.State().splitterColor;
  outer_ = new CSkinSplitterWnd;
  outer_->SetBkColor(splitter);
  outer_->SetThin(true);
  outer_->CreateStatic(this, 3, 1);
  middle_ = new CSkinSplitterWnd;
  middle_->SetBkColor(splitter);
  middle_->SetGap(kMiddleGap);
  middle_->CreateStatic(outer_, 1, 2);
  inner_ = new CSkinSplitterWnd;
  inner_->SetBkColor(splitter);
  inner_->SetGap(kInnerGap);
  inner_->CreateStatic(middle_, 2, 1);

  top_ = new CVornView(outer_, context_);
  left_ = new CLeftView(middle_, context_);
  right_ = new CRightView(inner_, context_);
  download_ = new CDownloadViewPlaceholder(inner_, context_);
  bottom_ = new CBottomView(outer_, context_);
  outer_->SetPane(0, 0, top_);
  outer_->SetPane(1, 0, middle_);
  outer_->SetPane(2, 0, bottom_);
  middle_->SetPane(0, 0, left_);
  middle_->SetPane(0, 1, inner_);
  inner_->SetPane(0, 0, right_);
  inner_->SetPane(1, 0, download_);

  top_->SetPaintedHook([this] { ViewPainted(kTop); });
  left_->SetPaintedHook([this] { ViewPainted(kLeft); });
  right_->SetPaintedHook([this] { ViewPainted(kRight); });
  bottom_->SetPaintedHook([this] { ViewPainted(kBottom); });
}

DownloadPane* CMainFrame::GetDownloadView() { return download_; }

wxSize CMainFrame::MinimumSize() const {
  const WindowRect defaults = DefaultUISettings(services_.Desktop()).window.rect;
  return wxSize(defaults.right, defaults.bottom);
}

void CMainFrame::OnSize(wxSizeEvent&) {
  LayOut();
  CutCorners();
}

void CMainFrame::LayOut() {
  const wxSize client = GetClientSize();
  if (const auto sizes = layout_.Resize({0, 0, client.x, client.y}, middle_->GetColumnSize(0))) ApplySizes(*sizes);
  outer_->SetSize(0, 0, client.x, client.y);
}

void CMainFrame::ApplySizes(const FramePaneSizes& sizes) {
  outer_->SetRowInfo(0, sizes.topRow, 0);
  outer_->SetRowInfo(1, sizes.middleRow, 0);
  middle_->SetColumnInfo(0, sizes.leftColumn, 0);
  inner_->SetRowInfo(0, sizes.rightRow, 0);
}

void CMainFrame::ShowLeftPane(bool show) {
  if (const auto width = layout_.ShowLeftPane(show, middle_->GetColumnSize(0))) middle_->SetColumnInfo(0, *width, 0);
}

void CMainFrame::ShowDownloadPane(bool show) {
  if (const auto height = layout_.ShowDownloadPane(show, GetClientSize().y, inner_->GetRowSize(0))) {
    inner_->SetRowInfo(0, *height, 0);
  }
}

int CMainFrame::SetPaneSizes(int leftWidth, int rightHeight) {
  const FrameLayout::PaneChange change = layout_.SetPaneSizes(leftWidth, rightHeight, GetClientSize().y);
  if (change.leftColumn) middle_->SetColumnInfo(0, *change.leftColumn, 0);
  if (change.rightRow) inner_->SetRowInfo(0, *change.rightRow, 0);
  return 0;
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

void CMainFrame::ViewPainted(int view) {
  if (paintedViews_ == kAllPainted) return;
  paintedViews_ |= 1u << view;
  if (paintedViews_ == kAllPainted && firstPaint_) firstPaint_();
}

void CMainFrame::ChangeSkin(const std::string& skinType) {
  services_.SwitchSkin(skinType);
  const COLORREF splitter = services_.State().splitterColor;
  for (CSkinSplitterWnd* s : {outer_, middle_, inner_}) s->SetBkColor(splitter);
  top_->ReloadSkin();
  left_->ReloadSkin();
  right_->ReloadSkin();
  download_->ReloadSkin();
  bottom_->ReloadSkin();
  Refresh();
}

void CMainFrame::DoClose() { Destroy(); }

void CMainFrame::MinimizeWindow() { Iconize(true); }

bool CMainFrame::IsFittedToWorkArea() const { return services_.State().fit.fitted; }

void CMainFrame::ToggleFitToWorkArea() {
  WindowFitState& fit = services_.State().fit;
  const wxRect now = GetScreenRect();
  if (ToggleWindowFit(fit, PixelRect::FromSize(now.x, now.y, now.width, now.height)) == FitStep::kFit) {
    FitWindowToWorkArea(this);
  } else {
    SetSize(fit.restore.left, fit.restore.top, fit.restore.Width(), fit.restore.Height());
  }
}

void CMainFrame::RestoreWindow() {
  if (IsIconized()) Iconize(false);
  Show();
  Raise();
}

void CMainFrame::StartWindowMove(wxWindow* from) {
  if (!from || IsFittedToWorkArea()) return;
  const wxSize minimum = MinimumSize();
  drag_ = std::make_unique<WindowDrag>(*this, *from, ResizeZone::None, PixelSize{minimum.x, minimum.y});
}

void CMainFrame::StartWindowResize(wxWindow* from, ResizeZone zone) {
  if (!from || zone == ResizeZone::None || IsFittedToWorkArea()) return;
  const wxSize minimum = MinimumSize();
  drag_ = std::make_unique<WindowDrag>(*this, *from, zone, PixelSize{minimum.x, minimum.y});
}

void CMainFrame::SetStatusText(const std::string& text) {
  if (top_) top_->SetStatusText(text);
}

void CMainFrame::StartTrayBlink(int) {}
bool CMainFrame::IsTrayBlinking(int) const { return false; }
void CMainFrame::SetTrayOnline(bool) {}
void CMainFrame::OpenCustomUrl(const std::string&) {}

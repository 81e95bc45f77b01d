/*
 * Draws a horizontal scroll bar from pictures and passes mouse, size and time to a logic object
 * that decides where the thumb is. After most inputs the thumb is compared with the one last asked
 * to be drawn, and the window is repainted only if it differs. A one-shot timer, armed again after
 * each press, release and tick, gives the logic its next timed step.
 */
#include "ui/skin/list_hscroll_bar.h"

#include <algorithm>

#include "ui/skin/draw_bitmap.h"
#include "ui/skin/offscreen_dc.h"
#include "ui/skin/stretch_bitmap.h"
#include "ui/skin/wx_colour.h"

namespace {
PixelSize SizeOf(const CSkinBitmap& b) { return {b.GetSize().x, b.GetSize().y}; }
}  // namespace

CListHScrollBar::CListHScrollBar(wxWindow* parent, const SkinContext& skin, platform::Clock& clock)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      skin_(skin),
      clock_(clock),
      timer_(this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  ReloadBitmaps(skin);
  Bind(wxEVT_PAINT, &CListHScrollBar::OnPaint, this);
  Bind(wxEVT_SIZE, &CListHScrollBar::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CListHScrollBar::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CListHScrollBar::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CListHScrollBar::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CListHScrollBar::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CListHScrollBar::OnCaptureLost, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
}

CListHScrollBar::~CListHScrollBar() {
  timer_.Stop();
  if (HasCapture()) ReleaseMouse();
  // The list is told last, so that it does not go on using a bar that is gone.
  if (list_) list_->ForgetBar(this);
}

void CListHScrollBar::SetList(ScrollBarOwner* list) {
  list_ = list;
  logic_.SetList(list);
  UpdateThumb();
}

void CListHScrollBar::ReloadBitmaps(const SkinContext& skin) {
  skin_ = skin;
  skin.Load(leftArrow_, "listCtrl\\HorizontalScrollBarLeftArrow.bmp");
  skin.Load(span_, "listCtrl\\HorizontalScrollBarSpan.bmp");
  skin.Load(thumbLeft_, "listCtrl\\HorizontalScrollBarThumbLeft.bmp");
  skin.Load(thumbMid_, "listCtrl\\HorizontalScrollBarThumbMid.bmp");
  skin.Load(thumbRight_, "listCtrl\\HorizontalScrollBarThumbRight.bmp");
  skin.Load(rightArrow_, "listCtrl\\HorizontalScrollBarRightArrow.bmp");
  // The thumb is computed from these sizes, so they must be set before UpdateThumb.
  logic_.SetPieces({SizeOf(leftArrow_), SizeOf(rightArrow_), SizeOf(thumbLeft_), SizeOf(thumbRight_)});
  UpdateThumb();
  // The new pictures need drawing even when the thumb has not moved.
  Refresh();
}

void CListHScrollBar::UpdateThumb() {
  logic_.UpdateThumb();
  RedrawIfMoved();
}

void CListHScrollBar::RedrawIfMoved() {
  // Both values start at -1.
  if (logic_.ThumbPosition() == drawnPosition_ && logic_.ThumbWidth() == drawnWidth_) return;
  drawnPosition_ = logic_.ThumbPosition();
  drawnWidth_ = logic_.ThumbWidth();
  Refresh();
}

void CListHScrollBar::OnPaint(wxPaintEvent&) {
  COffscreenDC dc(this);
  DrawTo(dc);
}

void CListHScrollBar::DrawTo(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToWxColour(skin_.Colors()[kListBkColor])));
  dc.DrawRectangle(0, 0, size.x, size.y);
  const int leftWidth = leftArrow_.GetSize().x;
  DrawBitmap(leftArrow_, dc, {0, 0});
  StretchBitmap(span_, dc, wxRect(leftWidth, 0, size.x - leftWidth, leftArrow_.GetSize().y));
  DrawBitmap(rightArrow_, dc, {size.x - rightArrow_.GetSize().x, 0});
  const int width = logic_.ThumbWidth();
  // Without a thumb, the bar shows only its ground, span and arrows.
  if (width <= 0) return;
  const int x = logic_.ThumbPosition();
  DrawBitmap(thumbLeft_, dc, {x, 0});
  // The two ends keep their size and the middle fills the rest: a thumb 60 wide at 40 with ends of
  // 8 has a middle of 44 from 48, and its right end starts at 92.
  const int middle = width - thumbLeft_.GetSize().x - thumbRight_.GetSize().x;
  StretchBitmap(thumbMid_, dc, wxRect(x + thumbLeft_.GetSize().x, 0, middle, thumbMid_.GetSize().y));
  DrawBitmap(thumbRight_, dc, {x + width - thumbRight_.GetSize().x, 0});
}

void CListHScrollBar::OnSize(wxSizeEvent& event) {
  // The logic needs the new width before the thumb is computed again.
  logic_.SetWidth(GetClientSize().x);
  UpdateThumb();
  Refresh();
  event.Skip();
}

void CListHScrollBar::OnLeftDown(wxMouseEvent& event) {
  if (!HasCapture()) CaptureMouse();
  // The time of the press goes along, as the logic counts a held arrow's steps by this clock.
  logic_.Press({event.GetX(), event.GetY()}, clock_.NowMs());
  ArmTimer();
}

void CListHScrollBar::OnMotion(wxMouseEvent& event) {
  if (!logic_.Pressed()) return;
  Act([&] { logic_.Move({event.GetX(), event.GetY()}); });
}

void CListHScrollBar::OnLeftUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  Act([&] { logic_.Release({event.GetX(), event.GetY()}); });
  ArmTimer();
}

void CListHScrollBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The release will not arrive after this, so the logic is told to drop the press.
  Act([&] { logic_.Cancel(); });
  ArmTimer();
}

void CListHScrollBar::Tick() {
  Act([this] { logic_.Tick(clock_.NowMs()); });
  ArmTimer();
}

void CListHScrollBar::ArmTimer() {
  const auto due = logic_.NextTickMs();
  if (!due) {
    timer_.Stop();
    return;
  }
  // The wait is kept between 1 ms and 1 s: a step 20 ms overdue waits 1, one due in 50 waits 50.
  // For one due in 5000 the timer fires after 1000, and Tick arms it again.
  const int64_t wait = std::clamp<int64_t>(*due - clock_.NowMs(), 1, 1000);
  timer_.StartOnce(static_cast<int>(wait));
}

/*
 * Turns mouse, size and timer events into calls on logic_ and paints the bar from the thumb
 * position and height that logic_ reports. RedrawIfMoved compares those two values with the ones
 * it last noted and asks for a repaint only on a difference. Held arrows run on a chain of
 * one-shot timers: ArmTimer asks logic_ when the next step is due, and Tick takes the step and
 * arms again. The list is not owned; the destructor tells it that the bar is going.
 */
#include "ui/skin/list_vscroll_bar.h"

#include <algorithm>

#include "ui/skin/draw_bitmap.h"
#include "ui/skin/offscreen_dc.h"
#include "ui/skin/stretch_bitmap.h"
#include "ui/skin/wx_colour.h"

namespace {
PixelSize SizeOf(const CSkinBitmap& b) { return {b.GetSize().x, b.GetSize().y}; }
}  // namespace

CListVScrollBar::CListVScrollBar(wxWindow* parent, const SkinContext& skin, platform::Clock& clock)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      clock_(clock),
      timer_(this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  ReloadBitmaps(skin);
  Bind(wxEVT_PAINT, &CListVScrollBar::OnPaint, this);
  Bind(wxEVT_SIZE, &CListVScrollBar::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CListVScrollBar::OnLeftDown, this);
  // The toolkit reports the second press of a quick pair as a double click instead of a left down,
  // so without this binding fast clicking would lose presses.
  Bind(wxEVT_LEFT_DCLICK, &CListVScrollBar::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CListVScrollBar::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CListVScrollBar::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CListVScrollBar::OnCaptureLost, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
}

CListVScrollBar::~CListVScrollBar() {
  timer_.Stop();
  if (HasCapture()) ReleaseMouse();
  if (list_) list_->ForgetBar(this);
}

void CListVScrollBar::SetList(ScrollBarOwner* list) {
  list_ = list;
  logic_.SetList(list);
  UpdateThumb();
}

void CListVScrollBar::ReloadBitmaps(const SkinContext& skin) {
  skin.Load(upArrow_, "listCtrl\\VerticleScrollBarUpArrow.bmp");
  skin.Load(span_, "listCtrl\\VerticleScrollBarSpan.bmp");
  skin.Load(thumbTop_, "listCtrl\\VerticleScrollBarThumbTop.bmp");
  skin.Load(thumbMid_, "listCtrl\\VerticleScrollBarThumbMid.bmp");
  skin.Load(thumbBottom_, "listCtrl\\VerticleScrollBarThumbBottom.bmp");
  skin.Load(downArrow_, "listCtrl\\VerticleScrollBarDownArrow.bmp");
  // Only the pieces drawn at their own size are passed; the span and the thumb's middle are
  // stretched to fit.
  logic_.SetPieces({SizeOf(upArrow_), SizeOf(downArrow_), SizeOf(thumbTop_), SizeOf(thumbBottom_)});
  UpdateThumb();
  Refresh();
}

void CListVScrollBar::UpdateThumb() {
  logic_.UpdateThumb();
  RedrawIfMoved();
}

void CListVScrollBar::RedrawIfMoved() {
  if (logic_.ThumbPosition() == drawnPosition_ && logic_.ThumbHeight() == drawnHeight_) return;
  drawnPosition_ = logic_.ThumbPosition();
  drawnHeight_ = logic_.ThumbHeight();
  Refresh();
}

void CListVScrollBar::OnPaint(wxPaintEvent&) {
  COffscreenDC dc(this);
  DrawTo(dc);
}

void CListVScrollBar::DrawTo(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToWxColour(0x6B524A)));
  dc.DrawRectangle(0, 0, size.x, size.y);
  const int upHeight = upArrow_.GetSize().y;
  DrawBitmap(upArrow_, dc, {0, 0});
  StretchBitmap(span_, dc, wxRect(0, upHeight, span_.GetSize().x, size.y - upHeight));
  DrawBitmap(downArrow_, dc, {0, size.y - downArrow_.GetSize().y});
  const int height = logic_.ThumbHeight();
  if (height <= 0) return;
  const int y = logic_.ThumbPosition();
  DrawBitmap(thumbTop_, dc, {0, y});
  // The middle fills what the two end pieces leave: a thumb 40 high at y 20 with ends of 5 gets a
  // middle of 30 from 25 to 55, and the bottom piece starts at 55.
  const int middle = height - thumbTop_.GetSize().y - thumbBottom_.GetSize().y;
  StretchBitmap(thumbMid_, dc, wxRect(0, y + thumbTop_.GetSize().y, thumbMid_.GetSize().x, middle));
  DrawBitmap(thumbBottom_, dc, {0, y + height - thumbBottom_.GetSize().y});
}

void CListVScrollBar::OnSize(wxSizeEvent& event) {
  logic_.SetHeight(GetClientSize().y);
  UpdateThumb();
  // The span and the down arrow depend on the height even when the thumb stays put, so this
  // repaint does not wait for RedrawIfMoved.
  Refresh();
  event.Skip();
}

void CListVScrollBar::OnLeftDown(wxMouseEvent& event) {
  // With the capture, motion and the release still arrive here when the pointer leaves the bar.
  if (!HasCapture()) CaptureMouse();
  logic_.Press({event.GetX(), event.GetY()}, clock_.NowMs());
  ArmTimer();
}

void CListVScrollBar::OnMotion(wxMouseEvent& event) {
  if (!logic_.Pressed()) return;
  Act([&] { logic_.Move({event.GetX(), event.GetY()}); });
}

void CListVScrollBar::OnLeftUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  Act([&] { logic_.Release({event.GetX(), event.GetY()}); });
  ArmTimer();
}

void CListVScrollBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
  Act([&] { logic_.Cancel(); });
  ArmTimer();
}

void CListVScrollBar::Tick() {
  Act([this] { logic_.Tick(clock_.NowMs()); });
  ArmTimer();
}

void CListVScrollBar::ArmTimer() {
  const auto due = logic_.NextTickMs();
  if (!due) {
    timer_.Stop();
    return;
  }
  // A step already overdue waits 1 ms, since a timer needs a positive interval. One due in 5000 ms
  // waits 1000, after which Tick runs early and arms the timer again.
  const int64_t wait = std::clamp<int64_t>(*due - clock_.NowMs(), 1, 1000);
  timer_.StartOnce(static_cast<int>(wait));
}

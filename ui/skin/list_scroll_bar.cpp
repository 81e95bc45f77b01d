/*
 * Draws a scroll bar for either axis with one set of code, while a logic object holds the thumb
 * and the press. Positions are worked out along and across the axis, and small helpers turn them
 * into x and y just before drawing. Mouse, size and timer events go to the logic first; the window
 * then repaints if the thumb differs from the last one noted. The one-shot timer is armed from the
 * logic's next due time, so it runs only while a step is pending.
 */
#include "ui/skin/list_scroll_bar.h"

#include <algorithm>

#include "ui/skin/draw_bitmap.h"
#include "ui/skin/offscreen_dc.h"
#include "ui/skin/stretch_bitmap.h"
#include "ui/skin/wx_colour.h"

namespace {

PixelSize SizeOf(const CSkinBitmap& b) { return {b.GetSize().x, b.GetSize().y}; }

// The six pictures of a bar, in the order of its members.
struct BarPictures {
  // The two tables below are filled by position, so a change in the order of these fields must be
  // made in both.
  const char* startArrow;
  const char* span;
  const char* thumbStart;
  const char* thumbMid;
  const char* thumbEnd;
  const char* endArrow;
};

const BarPictures kHorizontalPictures = {
    "listCtrl\\HorizontalScrollBarLeftArrow.bmp",  "listCtrl\\HorizontalScrollBarSpan.bmp",
    "listCtrl\\HorizontalScrollBarThumbLeft.bmp",  "listCtrl\\HorizontalScrollBarThumbMid.bmp",
    "listCtrl\\HorizontalScrollBarThumbRight.bmp", "listCtrl\\HorizontalScrollBarRightArrow.bmp"};
const BarPictures kVerticalPictures = {
    "listCtrl\\VerticleScrollBarUpArrow.bmp",     "listCtrl\\VerticleScrollBarSpan.bmp",
    "listCtrl\\VerticleScrollBarThumbTop.bmp",    "listCtrl\\VerticleScrollBarThumbMid.bmp",
    "listCtrl\\VerticleScrollBarThumbBottom.bmp", "listCtrl\\VerticleScrollBarDownArrow.bmp"};

// The vertical bar's ground, whatever the skin.
constexpr COLORREF kVerticalGround = 0x6B524A;

}  // namespace

CListScrollBar::CListScrollBar(wxWindow* parent, BarAxis axis, const SkinContext& skin, platform::Clock& clock)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      skin_(skin),
      clock_(clock),
      logic_(axis),
      timer_(this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Needs logic_ already constructed with its axis, since the axis chooses the set of pictures.
  ReloadBitmaps(skin);
  Bind(wxEVT_PAINT, &CListScrollBar::OnPaint, this);
  Bind(wxEVT_SIZE, &CListScrollBar::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CListScrollBar::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CListScrollBar::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CListScrollBar::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CListScrollBar::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CListScrollBar::OnCaptureLost, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
}

CListScrollBar::~CListScrollBar() {
  timer_.Stop();
  if (HasCapture()) ReleaseMouse();
  // Lets the list drop its pointer to this bar before the window is gone.
  if (list_) list_->ForgetBar(this);
}

void CListScrollBar::SetList(ScrollBarOwner* list) {
  // Kept here as well as in the logic because the destructor has to reach the list; null leaves it
  // nobody to tell.
  list_ = list;
  logic_.SetList(list);
  UpdateThumb();
}

void CListScrollBar::ReloadBitmaps(const SkinContext& skin) {
  // The copy is kept for DrawTo, which reads the list colour from it.
  skin_ = skin;
  const BarPictures& names = Vertical() ? kVerticalPictures : kHorizontalPictures;
  skin.Load(startArrow_, names.startArrow);
  skin.Load(span_, names.span);
  skin.Load(thumbStart_, names.thumbStart);
  skin.Load(thumbMid_, names.thumbMid);
  skin.Load(thumbEnd_, names.thumbEnd);
  skin.Load(endArrow_, names.endArrow);
  // The logic never sees the pictures, only their sizes, and must have them before the thumb is
  // computed.
  logic_.SetPieces({SizeOf(startArrow_), SizeOf(endArrow_), SizeOf(thumbStart_), SizeOf(thumbEnd_)});
  UpdateThumb();
  Refresh();
}

int CListScrollBar::Thickness() const { return Across(span_); }

int CListScrollBar::Along(const CSkinBitmap& picture) const {
  // The picture's extent in the scrolling direction: one 16 wide and 20 high gives 20 on a
  // vertical bar and 16 on a horizontal one. Across gives the other extent.
  return Vertical() ? picture.GetSize().y : picture.GetSize().x;
}

int CListScrollBar::Across(const CSkinBitmap& picture) const {
  return Vertical() ? picture.GetSize().x : picture.GetSize().y;
}

wxPoint CListScrollBar::At(int along, int across) const {
  // For example, 120 along and 0 across is (0, 120) on a vertical bar and (120, 0) on a horizontal
  // one.
  return Vertical() ? wxPoint(across, along) : wxPoint(along, across);
}

wxRect CListScrollBar::Span(int along, int across, int length, int breadth) const {
  // Both the corner and the extents swap: 10 along, 0 across, length 50 and breadth 16 give x 0, y
  // 10, 16 by 50 when vertical, and x 10, y 0, 50 by 16 when horizontal.
  return Vertical() ? wxRect(across, along, breadth, length) : wxRect(along, across, length, breadth);
}

void CListScrollBar::UpdateThumb() {
  logic_.UpdateThumb();
  RedrawIfMoved();
}

void CListScrollBar::RedrawIfMoved() {
  // Ticks and moves come often, so an unchanged thumb costs no repaint. Code that changes anything
  // else visible must call Refresh itself, as ReloadBitmaps and OnSize do.
  if (logic_.ThumbPosition() == drawnPosition_ && logic_.ThumbLength() == drawnLength_) return;
  drawnPosition_ = logic_.ThumbPosition();
  drawnLength_ = logic_.ThumbLength();
  Refresh();
}

void CListScrollBar::OnPaint(wxPaintEvent&) {
  COffscreenDC dc(this);
  DrawTo(dc);
}

void CListScrollBar::DrawTo(wxDC& dc) {
  const wxSize size = GetClientSize();
  const int length = Vertical() ? size.y : size.x;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToWxColour(Vertical() ? kVerticalGround : skin_.Colors()[kListBkColor])));
  dc.DrawRectangle(0, 0, size.x, size.y);
  const int startLength = Along(startArrow_);
  DrawBitmap(startArrow_, dc, {0, 0});
  // The span's breadth: the vertical span's own, the horizontal one the arrow's.
  const int spanBreadth = Vertical() ? Across(span_) : Across(startArrow_);
  StretchBitmap(span_, dc, Span(startLength, 0, length - startLength, spanBreadth));
  DrawBitmap(endArrow_, dc, At(length - Along(endArrow_), 0));
  // Drawn last, because the thumb lies on top of the span.
  DrawThumb(dc);
}

void CListScrollBar::DrawThumb(wxDC& dc) {
  const int length = logic_.ThumbLength();
  // A length of zero or less means there is no thumb to draw.
  if (length <= 0) return;
  const int start = logic_.ThumbPosition();
  DrawBitmap(thumbStart_, dc, At(start, 0));
  // What the two end pictures leave: a thumb of length 90 at 30 with ends of 10 gets a middle of
  // 70 from 40, and its end picture starts at 110.
  const int middle = length - Along(thumbStart_) - Along(thumbEnd_);
  StretchBitmap(thumbMid_, dc, Span(start + Along(thumbStart_), 0, middle, Across(thumbMid_)));
  DrawBitmap(thumbEnd_, dc, At(start + length - Along(thumbEnd_), 0));
}

void CListScrollBar::OnSize(wxSizeEvent& event) {
  logic_.SetLength(Vertical() ? GetClientSize().y : GetClientSize().x);
  UpdateThumb();
  // The far arrow moves with the window's length even if the thumb stays as it was.
  Refresh();
  event.Skip();
}

void CListScrollBar::OnLeftDown(wxMouseEvent& event) {
  // Keeps a thumb drag going when the pointer slides off the narrow bar.
  if (!HasCapture()) CaptureMouse();
  logic_.Press({event.GetX(), event.GetY()}, clock_.NowMs());
  ArmTimer();
}

void CListScrollBar::OnMotion(wxMouseEvent& event) {
  // Plain hovering is ignored; only moves during a press reach the logic.
  if (!logic_.Pressed()) return;
  Act([&] { logic_.Move({event.GetX(), event.GetY()}); });
}

void CListScrollBar::OnLeftUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  Act([&] { logic_.Release({event.GetX(), event.GetY()}); });
  // Armed again so that a timer left from a held arrow stops once the logic has no further step.
  ArmTimer();
}

void CListScrollBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
  Act([&] { logic_.Cancel(); });
  ArmTimer();
}

void CListScrollBar::Tick() {
  Act([this] { logic_.Tick(clock_.NowMs()); });
  // The timer fires once per start, so each tick has to arm the next one.
  ArmTimer();
}

void CListScrollBar::ArmTimer() {
  const auto due = logic_.NextTickMs();
  if (!due) {
    timer_.Stop();
    return;
  }
  // At least 1 ms, because a late step gives a negative wait and wxTimer takes -1 as "use the
  // previous interval". At most 1 s, after which Tick looks at the due time again.
  const int64_t wait = std::clamp<int64_t>(*due - clock_.NowMs(), 1, 1000);
  timer_.StartOnce(static_cast<int>(wait));
}

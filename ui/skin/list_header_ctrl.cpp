/*
 * Paints a list's column titles and turns mouse input on them into clicks and width changes.
 * Columns, widths and the sideways offset are read from the list on every call, so painting and
 * hit tests walk the same running sum of widths and agree. A press starts either a resize or a
 * possible click, and the mouse stays captured until the release, which finishes it, or until the
 * capture is lost, which drops it.
 */
#include "ui/skin/list_header_ctrl.h"

#include <wx/control.h>
#include <wx/dcclient.h>

#include "ui/skin/core/list_layout.h"
#include "ui/core/list_model.h"
#include "ui/skin/offscreen_dc.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_list_ctrl.h"
#include "ui/skin/stretch_bitmap.h"
#include "ui/skin/draw_bitmap.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {
// Pixels on either side of an edge that still count as the edge: one at 100 is caught from 97 to
// 103.
constexpr int kDividerSlack = 3;
constexpr int kFontHeight = 14;
}  // namespace

CListHeaderCtrl::CListHeaderCtrl(CSkinListCtrl* list, const SkinContext& skin)
    : wxWindow(list, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      list_(list) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  ReloadBitmaps(skin);
  SetFont(SkinFont("Sevenet 7", kFontHeight));
  Bind(wxEVT_PAINT, &CListHeaderCtrl::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CListHeaderCtrl::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click instead of a press, so it needs the
  // same handler to start a drag or a click.
  Bind(wxEVT_LEFT_DCLICK, &CListHeaderCtrl::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CListHeaderCtrl::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CListHeaderCtrl::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CListHeaderCtrl::OnCaptureLost, this);
}

CListHeaderCtrl::~CListHeaderCtrl() {
  // wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
  if (HasCapture()) ReleaseMouse();
}

void CListHeaderCtrl::ReloadBitmaps(const SkinContext& skin) {
  skin.Load(start_, "listCtrl\\ColumnHeaderStart.bmp");
  skin.Load(span_, "listCtrl\\ColumnHeaderSpan.bmp");
  skin.Load(end_, "listCtrl\\ColumnHeaderEnd.bmp");
  Refresh();
}

void CListHeaderCtrl::OnPaint(wxPaintEvent&) {
  COffscreenDC dc(this);
  DrawTo(dc);
}

void CListHeaderCtrl::DrawTo(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToWxColour(MakeColorRef(238, 248, 255))));
  dc.DrawRectangle(0, 0, size.x, size.y);
  const int spanHeight = span_.GetSize().y;
  StretchBitmap(span_, dc, wxRect(start_.GetSize().x, 0, size.x, spanHeight));

  const ListModel& model = list_->Model();
  dc.SetFont(GetFont());
  dc.SetTextForeground(*wxBLACK);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // The columns start left of the window by the scrolled distance: scrolled by 30, widths 100 and
  // 80 start at -30 and 70.
  int left = -list_->ScrollPositionX();
  for (int column = 0; column < model.ColumnCount(); ++column) {
    const int width = model.Column(column).width;
    const wxRect rect(left, 0, width, spanHeight);
    left += width;
    if (width <= 0 || rect.GetRight() < 0 || rect.x >= size.x) continue;
    DrawBitmap(start_, dc, rect.GetTopLeft());
    // GetRight() is the last pixel inside the rectangle, hence the + 1: for a column at 70, 80
    // wide, it is 149, and a picture 5 wide starts at 145.
    DrawBitmap(end_, dc, {rect.GetRight() + 1 - end_.GetSize().x, 0});
    const wxRect text = wxRect(rect).Deflate(1);
    const wxString title = wxControl::Ellipsize(ToWx(model.Column(column).title), dc, wxELLIPSIZE_END, text.width);
    // Centred across the column, and on the header's height whatever faces the title uses.
    wxCoord titleWidth = 0, titleHeight = 0, descent = 0;
    dc.GetTextExtent(title, &titleWidth, &titleHeight, &descent);
    // DrawText takes the top of the text, so the ascent (height less descent) is subtracted from
    // the wanted baseline. With a baseline of 15, a title 16 high with descent 4 starts at 3, and
    // one 20 high with descent 5 at 0; both stand on the same line.
    const int top = HeaderTitleBaseline(spanHeight, kFontHeight) - (titleHeight - descent);
    dc.DrawText(title, text.x + (text.width - titleWidth) / 2, top);
  }
}

int CListHeaderCtrl::ColumnAt(int x) const {
  const ListModel& model = list_->Model();
  int left = -list_->ScrollPositionX();
  for (int column = 0; column < model.ColumnCount(); ++column) {
    const int width = model.Column(column).width;
    // The right end is exclusive, so a shared edge belongs to the column after it; a column of
    // width 0 is never returned.
    if (width > 0 && x >= left && x < left + width) return column;
    left += width;
  }
  return -1;
}

int CListHeaderCtrl::DividerAt(int x) const {
  const ListModel& model = list_->Model();
  int right = -list_->ScrollPositionX();
  int found = -1;
  for (int column = 0; column < model.ColumnCount(); ++column) {
    right += model.Column(column).width;
    // The last of several edges at one place (hidden columns) is the one that widens.
    if (x >= right - kDividerSlack && x <= right + kDividerSlack) found = column;
  }
  return found;
}

void CListHeaderCtrl::OnLeftDown(wxMouseEvent& event) {
  const int divider = DividerAt(event.GetX());
  if (divider >= 0) {
    resizing_ = divider;
    resizeStartX_ = event.GetX();
    resizeStartWidth_ = list_->Model().Column(divider).width;
  } else {
    pressedColumn_ = ColumnAt(event.GetX());
  }
  // With the capture, the moves and the release still arrive here when the pointer leaves the
  // header.
  if (!HasCapture()) CaptureMouse();
}

void CListHeaderCtrl::OnLeftUp(wxMouseEvent& event) {
  if (HasCapture()) ReleaseMouse();
  const int pressed = pressedColumn_;
  // Cleared before the list is told, so that code run from HeaderClicked finds no press pending.
  pressedColumn_ = -1;
  if (resizing_ >= 0) {
    resizing_ = -1;
    return;
  }
  // A click counts only when the release is over the pressed column and within the header's
  // height; the capture also reports releases outside.
  if (pressed >= 0 && pressed == ColumnAt(event.GetX()) && event.GetY() >= 0 && event.GetY() < GetClientSize().y) {
    list_->HeaderClicked(pressed);
  }
}

void CListHeaderCtrl::OnMotion(wxMouseEvent& event) {
  if (resizing_ >= 0 && event.LeftIsDown()) {
    // Computed from the width and position at the press, so rounding or clamping never adds up:
    // from width 80 at x = 200, x = 150 gives 30 and x = 100 gives 0, which hides the column.
    list_->Model().SetColumnWidth(resizing_, std::max(0, resizeStartWidth_ + event.GetX() - resizeStartX_));
    return;
  }
  SetCursor(DividerAt(event.GetX()) >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
}

void CListHeaderCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // No release will follow, so the gesture ends here; a width already dragged stays.
  resizing_ = -1;
  pressedColumn_ = -1;
}

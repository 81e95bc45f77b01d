/*
 * Arranges child windows in a single row or column and lets the user drag the gaps between them.
 * sizes_ holds the wanted sizes and extents_ the places LayOutPanes derives from them;
 * RecalcLayout makes that step and moves the windows, and it runs after a change of window size,
 * pane or wanted size. Positions are handled along one axis, picked by Vertical(). Before
 * CreateStatic succeeds there are no cells, so SetPane and the size setters do nothing.
 */
#include "ui/skin/skin_splitter_wnd.h"

#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include "ui/skin/offscreen_dc.h"
#include "ui/skin/wx_colour.h"

// A window may not go while it holds the mouse.
CSkinSplitterWnd::~CSkinSplitterWnd() {
  if (HasCapture()) ReleaseMouse();
}

void CSkinSplitterWnd::SetBkColor(COLORREF colour) {
  colour_ = colour;
  for (wxWindow* pane : panes_) ApplyColour(pane);
  // Before creation there is no window to repaint; the colour is just kept for later.
  if (GetHandle()) Refresh();
}

bool CSkinSplitterWnd::CreateStatic(wxWindow* parent, int rows, int columns, wxWindowID id) {
  // 3 x 1 and 1 x 3 pass, 2 x 2 does not. 1 x 1 passes too and counts as a row of columns.
  if (rows < 1 || columns < 1 || (rows > 1 && columns > 1)) return false;
  if (!Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)) return false;
  // OnPaint fills the whole client area, so a separate background erase is not needed.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  rows_ = rows;
  columns_ = columns;
  gap_ = SplitterGap(thin_, gapWidth_);
  // One factor is 1, so the product is the number of panes along the axis.
  panes_.assign(static_cast<size_t>(rows * columns), nullptr);
  sizes_.assign(panes_.size(), SplitterPane{});
  Bind(wxEVT_PAINT, &CSkinSplitterWnd::OnPaint, this);
  Bind(wxEVT_SIZE, &CSkinSplitterWnd::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CSkinSplitterWnd::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CSkinSplitterWnd::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CSkinSplitterWnd::OnMotion, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSkinSplitterWnd::OnCaptureLost, this);
  return true;
}

// Turns a cell into its position along the axis: (2, 0) of a 3 x 1 splitter and (0, 2) of a 1 x 3
// one both give 2. Cells outside the grid give -1.
int CSkinSplitterWnd::IndexOf(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return -1;
  return Vertical() ? row : column;
}

// A null pane empties the cell. A pane that was there before is neither hidden nor destroyed here.
void CSkinSplitterWnd::SetPane(int row, int column, wxWindow* pane) {
  const int index = IndexOf(row, column);
  if (index < 0) return;
  panes_[static_cast<size_t>(index)] = pane;
  // The list stays empty until the first layout, so it needs its full length before the write
  // below.
  collapsed_.resize(panes_.size(), false);
  collapsed_[static_cast<size_t>(index)] = false;  // shown as it comes
  ApplyColour(pane);
  RecalcLayout();
}

wxWindow* CSkinSplitterWnd::GetPane(int row, int column) const {
  const int index = IndexOf(row, column);
  return index < 0 ? nullptr : panes_[static_cast<size_t>(index)];
}

// An edit control keeps its own colours; any other pane takes the splitter colour.
void CSkinSplitterWnd::ApplyColour(wxWindow* pane) const {
  if (!pane || dynamic_cast<wxTextCtrl*>(pane)) return;
  pane->SetBackgroundColour(ToWxColour(colour_));
}

void CSkinSplitterWnd::SetInfo(int index, int ideal, int minimum) {
  if (index < 0) return;
  sizes_[static_cast<size_t>(index)] = {ideal, minimum};
  RecalcLayout();
}

// Has an effect only when panes are stacked; in a side-by-side splitter the single row always
// takes the full height.
void CSkinSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
  if (Vertical()) SetInfo(IndexOf(row, 0), ideal, minimum);
}

void CSkinSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
  if (!Vertical()) SetInfo(IndexOf(0, column), ideal, minimum);
}

// Side by side, row 0 is as tall as the client area. An invalid row, or a call before the first
// layout, gives 0.
int CSkinSplitterWnd::GetRowSize(int row) const {
  const int index = Vertical() ? IndexOf(row, 0) : (row == 0 ? 0 : -1);
  if (index < 0 || static_cast<size_t>(index) >= extents_.size()) return 0;
  return Vertical() ? extents_[static_cast<size_t>(index)].size : GetClientSize().y;
}

int CSkinSplitterWnd::GetColumnSize(int column) const {
  const int index = Vertical() ? (column == 0 ? 0 : -1) : IndexOf(0, column);
  if (index < 0 || static_cast<size_t>(index) >= extents_.size()) return 0;
  return Vertical() ? GetClientSize().x : extents_[static_cast<size_t>(index)].size;
}

void CSkinSplitterWnd::RecalcLayout() {
  if (panes_.empty()) return;
  const wxSize size = GetClientSize();
  extents_ = LayOutPanes(Vertical() ? size.y : size.x, gap_, sizes_);
  collapsed_.resize(panes_.size(), false);
  for (size_t i = 0; i < panes_.size(); ++i) {
    if (!panes_[i]) continue;
    const PaneExtent& e = extents_[i];
    // A pane left without room is hidden: the toolkit keeps a window's last size when it is
    // given none, and the pane would stay on the screen over its neighbour.
    const bool collapsed = e.size <= 0;
    // Visibility is touched only when the state changes, so a pane its owner has hidden is not
    // shown again by every layout.
    if (collapsed != collapsed_[i]) {
      collapsed_[i] = collapsed;
      panes_[i]->Show(!collapsed);
    }
    if (Vertical())
      panes_[i]->SetSize(0, e.start, size.x, e.size);
    else
      panes_[i]->SetSize(e.start, 0, e.size, size.y);
  }
  Refresh();
}

void CSkinSplitterWnd::OnPaint(wxPaintEvent&) {
  COffscreenDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToWxColour(colour_)));
  dc.DrawRectangle(0, 0, size.x, size.y);
}

void CSkinSplitterWnd::OnSize(wxSizeEvent& event) {
  RecalcLayout();
  event.Skip();
}

void CSkinSplitterWnd::OnLeftDown(wxMouseEvent& event) {
  const int along = Vertical() ? event.GetY() : event.GetX();
  // Gives a negative value when the press is on no gap, and then no drag starts.
  dragging_ = SplitterBarAt(along, extents_, gap_);
  if (dragging_ < 0) return;
  // Where in the gap it was taken, so that the gap moves with the mouse without a jump.
  const PaneExtent& pane = extents_[static_cast<size_t>(dragging_)];
  // With a pane from 0 to 200, a press at 201 stores 1; moving the mouse to 251 then asks for the
  // pane to end at 250.
  grabOffset_ = along - (pane.start + pane.size);
  // The capture keeps the moves coming when the pointer leaves the splitter or crosses a pane.
  if (!HasCapture()) CaptureMouse();
}

void CSkinSplitterWnd::OnMotion(wxMouseEvent& event) {
  const int along = Vertical() ? event.GetY() : event.GetX();
  if (dragging_ >= 0 && event.LeftIsDown()) {
    // Passes on the wanted new end of the pane before the gap; RecalcLayout then rebuilds extents_
    // and moves the windows.
    DragSplitterBar(sizes_, extents_, dragging_, along - grabOffset_);
    RecalcLayout();
    return;
  }
  const bool overBar = SplitterBarAt(along, extents_, gap_) >= 0;
  // Away from a gap, the null cursor brings the default one back.
  SetCursor(overBar ? wxCursor(Vertical() ? wxCURSOR_SIZENS : wxCURSOR_SIZEWE) : wxNullCursor);
}

void CSkinSplitterWnd::OnLeftUp(wxMouseEvent&) {
  if (HasCapture()) ReleaseMouse();
  dragging_ = -1;
}

// wxWidgets requires a window that captures the mouse to handle this event. The capture is already
// gone, so only the drag is ended.
void CSkinSplitterWnd::OnCaptureLost(wxMouseCaptureLostEvent&) { dragging_ = -1; }

/*
 * Shows the rows of a list model in report, icon or list form, with its own header, scroll bars
 * and selection. Each question about geometry goes to a ListLayout built on the spot from the
 * model, the metrics and the scroll positions, so no layout can go stale. Input changes the model
 * or the positions; the model reports back through OnListChanged, and RefreshSoon gathers the
 * changes into one repaint. The scroll bars are siblings of the list, not children, so they are
 * placed in the parent's coordinates and destroyed by the list.
 */
#include "ui/skin/skin_list_ctrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "ui/skin/core/list_selection.h"
#include "ui/skin/list_header_ctrl.h"
#include "ui/skin/list_scroll_bar.h"
#include "ui/skin/offscreen_dc.h"
#include "ui/skin/rect_tooltips.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/skin_list_painter.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {

// Used for the list view when the model has no columns or its first column has no width.
constexpr int kDefaultListColumnWidth = 160;

}  // namespace

wxDEFINE_EVENT(EVT_SKIN_LIST_ROW_ACTIVATED, wxCommandEvent);

// wxWANTS_CHARS brings the arrow keys and Enter to OnKeyDown, which a dialog would otherwise take
// for moving between controls.
CSkinListCtrl::CSkinListCtrl(wxWindow* parent, const SkinContext& skin, platform::Clock& clock, ListViewType view,
                             wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      skin_(skin),
      clock_(clock),
      view_(view) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  skin_.Load(verticalSpan_, "listCtrl\\VerticleScrollBarSpan.bmp");
  skin_.Load(horizontalSpan_, "listCtrl\\HorizontalScrollBarSpan.bmp");
  header_ = new CListHeaderCtrl(this, skin_);
  model_.SetObserver(this);
  // Comes after the header is made: SetFont runs UpdateMetrics, which takes the header's height.
  SetFont(SkinFont(GBK("宋体"), 12));
  Bind(wxEVT_PAINT, &CSkinListCtrl::OnPaint, this);
  Bind(wxEVT_SIZE, &CSkinListCtrl::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CSkinListCtrl::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CSkinListCtrl::OnLeftDoubleClick, this);
  Bind(wxEVT_RIGHT_DOWN, &CSkinListCtrl::OnRightDown, this);
  Bind(wxEVT_RIGHT_UP, &CSkinListCtrl::OnRightUp, this);
  Bind(wxEVT_MOUSEWHEEL, &CSkinListCtrl::OnWheel, this);
  Bind(wxEVT_KEY_DOWN, &CSkinListCtrl::OnKeyDown, this);
  Bind(wxEVT_SET_FOCUS, &CSkinListCtrl::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &CSkinListCtrl::OnFocus, this);
}

// The tips go first, since their callback asks this list for rows, and the model stops reporting
// before the members go. Each bar is detached from the list before it is destroyed.
CSkinListCtrl::~CSkinListCtrl() {
  tips_.reset();
  model_.SetObserver(nullptr);
  // The bars live in the parent; they go with the list they drive.
  if (vbar_) {
    vbar_->SetList(nullptr);
    vbar_->Destroy();
  }
  if (hbar_) {
    hbar_->SetList(nullptr);
    hbar_->Destroy();
  }
}

bool CSkinListCtrl::SetFont(const wxFont& font) {
  const bool changed = wxWindow::SetFont(font);
  // The measurements kept for painting belong to the old font.
  measured_.Clear();
  UpdateMetrics();
  RefreshSoon();
  return changed;
}

// Has to run after a change of font, size, view, columns or header height, since the layouts are
// built from these metrics.
void CSkinListCtrl::UpdateMetrics() {
  // The sample joins a Chinese character with Latin letters that reach above and below, so the
  // height suits mixed text.
  textHeight_ = GetTextExtent(ToWx(GBK("国Ag"))).y;
  // A text height of 15 gives rows of 19 pixels, unless the small icon with its 2 pixels of room
  // needs more.
  metrics_.rowHeight = std::max(textHeight_ + 4, kListSmallIcon + 2);
  metrics_.headerHeight = header_ ? header_->GetHeight() : 0;
  const int first = model_.ColumnCount() > 0 ? model_.Column(0).width : 0;
  metrics_.listColumnWidth = first > 0 ? first : kDefaultListColumnWidth;
  if (header_) {
    header_->SetSize(0, 0, std::max(0, GetClientSize().x), metrics_.headerHeight);
    header_->Show(view_ == ListViewType::kReport);
  }
}

// The layout holds the scroll positions within their limits, so its ScrollX and ScrollY may differ
// from scrollX_ and scrollY_ after rows were removed. Code that needs the real position reads it
// from the layout. In the report view the vertical position counts rows, otherwise pixels.
ListLayout CSkinListCtrl::CurrentLayout() const {
  const wxSize size = GetClientSize();
  return ListLayout(view_, metrics_, model_.RowCount(), model_.ContentWidth(), {size.x, size.y}, scrollX_, scrollY_);
}

void CSkinListCtrl::SetView(ListViewType view) {
  if (view == view_) return;
  view_ = view;
  UpdateMetrics();
  // The old positions are put through the new view's limits. RefreshSoon is still needed below, as
  // ScrollTo does nothing when they stay the same.
  ScrollTo(scrollX_, scrollY_);
  PositionScrollBars();
  RefreshSoon();
}

void CSkinListCtrl::SetImageList(wxImageList* images, bool large) {
  (large ? largeImages_ : smallImages_) = images;
  RefreshSoon();
}

int CSkinListCtrl::HitTest(const wxPoint& point) const { return CurrentLayout().HitTest({point.x, point.y}); }

int CSkinListCtrl::HitTestColumn(const wxPoint& point) const {
  const ListLayout layout = CurrentLayout();
  if (view_ != ListViewType::kReport) return layout.HitTest({point.x, point.y}) >= 0 ? 0 : -1;
  const wxSize size = GetClientSize();
  if (point.y < 0 || point.y >= size.y || point.x < 0 || point.x >= size.x) return -1;
  // Columns start left of the window by the scrolled distance. With widths 100, 0 and 50 and a
  // scroll of 30, column 0 covers -30 to 69 and column 2 covers 70 to 119, so x = 80 gives 2; the
  // column without width is passed over. The row does not matter: a point below the last row still
  // has a column.
  int left = -layout.ScrollX();
  for (int column = 0; column < model_.ColumnCount(); ++column) {
    const int width = model_.Column(column).width;
    if (width > 0 && point.x >= left && point.x < left + width) return column;
    left += width;
  }
  return -1;
}

// An empty function turns the tips off. The old tips are dropped first, and the row number is
// handed over with each text.
void CSkinListCtrl::SetRowToolTips(std::function<std::string(int row)> text) {
  rowTip_ = std::move(text);
  tips_.reset();
  UnsetToolTip();
  if (!rowTip_) return;
  tips_ = std::make_unique<RectToolTips>(this, [this](PixelPoint point) -> std::optional<RectToolTips::Tip> {
    const int row = HitTest(wxPoint(point.x, point.y));
    if (row < 0 || !rowTip_) return std::nullopt;
    return RectToolTips::Tip{row, rowTip_(row)};
  });
}

std::string CSkinListCtrl::RowToolTipAt(const wxPoint& point) const {
  return tips_ ? tips_->TextAt(point) : std::string();
}

void CSkinListCtrl::EnsureVisible(int row) {
  const auto [x, y] = CurrentLayout().PositionsShowing(row);
  ScrollTo(x, y);
}

int CSkinListCtrl::GetTopIndex() const {
  // The report view scrolls by whole rows, so its vertical position is already the index of the
  // top row.
  return view_ == ListViewType::kReport ? CurrentLayout().ScrollY() : CurrentLayout().VisibleRows().first;
}

int CSkinListCtrl::ScrollPositionX() const { return CurrentLayout().ScrollX(); }

// --- the bars

void CSkinListCtrl::InitScrollBars() {
  // A second call does nothing, and a list without a parent gets no bars because they would have
  // nowhere to live.
  if (vbar_ || hbar_ || !GetParent()) return;
  vbar_ = new CListVScrollBar(GetParent(), skin_, clock_);
  hbar_ = new CListHScrollBar(GetParent(), skin_, clock_);
  vbar_->SetList(this);
  hbar_->SetList(this);
  PositionScrollBars();
}

void CSkinListCtrl::PositionScrollBars() {
  if (!vbar_ || !hbar_) return;
  // GetRect is in the parent's coordinates, the same as those of the bars.
  const wxRect r = GetRect();
  const ListBarRects bars = PlaceListScrollBars({r.x, r.y, r.x + r.width, r.y + r.height}, view_, GetHeaderHeight(),
                                                GetVScrollBarWidth(), GetHScrollBarHeight());
  // Sizes are held at 0 or more, because a very small list can make them negative and wx reads -1
  // as "default".
  vbar_->SetSize(bars.vertical.left, bars.vertical.top, std::max(0, bars.vertical.Width()),
                 std::max(0, bars.vertical.Height()));
  hbar_->SetSize(bars.horizontal.left, bars.horizontal.top, std::max(0, bars.horizontal.Width()),
                 std::max(0, bars.horizontal.Height()));
  hbar_->UpdateThumb();
  vbar_->UpdateThumb();
}

// Until the bars exist the span picture gives the width, so callers can reserve the room
// beforehand.
int CSkinListCtrl::GetVScrollBarWidth() const { return vbar_ ? vbar_->GetWidth() : verticalSpan_.GetSize().x; }

int CSkinListCtrl::GetHScrollBarHeight() const { return hbar_ ? hbar_->GetHeight() : horizontalSpan_.GetSize().y; }

int CSkinListCtrl::GetHeaderHeight() const { return header_ ? header_->GetHeight() : 0; }

void CSkinListCtrl::ReloadSkinBitmaps(const SkinContext& skin) {
  skin_ = skin;
  skin_.Load(verticalSpan_, "listCtrl\\VerticleScrollBarSpan.bmp");
  skin_.Load(horizontalSpan_, "listCtrl\\HorizontalScrollBarSpan.bmp");
  if (hbar_) hbar_->ReloadBitmaps(skin_);
  if (vbar_) vbar_->ReloadBitmaps(skin_);
  header_->ReloadBitmaps(skin_);
  // Follows the header's reload, since new pictures may change the header's height.
  UpdateMetrics();
  RefreshSoon();
}

void CSkinListCtrl::SetBkColor(COLORREF colour) {
  background_ = colour;
  RefreshSoon();
}

// Clears the pointer to a bar that is going away, so that the list neither updates it nor destroys
// it in its own destructor.
void CSkinListCtrl::ForgetBar(wxWindow* bar) {
  if (bar == vbar_) vbar_ = nullptr;
  if (bar == hbar_) hbar_ = nullptr;
}

void CSkinListCtrl::UpdateThumbs() {
  if (vbar_) vbar_->UpdateThumb();
  if (hbar_) hbar_->UpdateThumb();
}

// --- scrolling

ScrollAxis CSkinListCtrl::ScrollInfo(bool vertical) const {
  const ListLayout layout = CurrentLayout();
  return vertical ? layout.Vertical() : layout.Horizontal();
}

int CSkinListCtrl::FirstRowHeight() const {
  if (model_.RowCount() == 0) return 0;
  return view_ == ListViewType::kIcon ? metrics_.iconCell : metrics_.rowHeight;
}

void CSkinListCtrl::ScrollByCode(bool vertical, ScrollCode code) {
  const ListLayout layout = CurrentLayout();
  const int line = vertical ? layout.VerticalLine() : layout.HorizontalLine();
  // A page is at least one line, so paging still moves when the window is smaller than a line.
  const int page = std::max(line, vertical ? layout.Vertical().page : layout.Horizontal().page);
  // Indexed by the value of the ScrollCode: line back, line on, page back, page on. The
  // enumeration has to keep this order.
  const int deltas[] = {-line, line, -page, page};
  const int delta = deltas[static_cast<int>(code)];
  if (vertical)
    ScrollTo(scrollX_, layout.ScrollY() + delta);
  else
    ScrollTo(layout.ScrollX() + delta, scrollY_);
}

void CSkinListCtrl::ScrollByPixels(int dx, int dy) {
  const ListLayout layout = CurrentLayout();
  // The division drops the remainder: with rows of 18 pixels, 40 pixels move 2 rows and 17 move
  // none.
  const int rows = view_ == ListViewType::kReport ? dy / metrics_.rowHeight : dy;
  ScrollTo(layout.ScrollX() + dx, layout.ScrollY() + rows);
}

// Builds a layout from the wanted positions and stores what it makes of them, so callers may ask
// beyond either end: with a limit of 50, asking for 60 gives 50. When nothing moved there is no
// repaint, and a caller that changed something else has to ask for its own.
void CSkinListCtrl::ScrollTo(int x, int y) {
  const wxSize size = GetClientSize();
  const ListLayout layout(view_, metrics_, model_.RowCount(), model_.ContentWidth(), {size.x, size.y}, x, y);
  const bool moved = layout.ScrollX() != scrollX_ || layout.ScrollY() != scrollY_;
  const bool sideways = layout.ScrollX() != scrollX_;
  scrollX_ = layout.ScrollX();
  scrollY_ = layout.ScrollY();
  if (!moved) return;
  // The header shows the same columns and has to follow a sideways scroll; a vertical one leaves
  // it as it is.
  if (sideways) header_->Refresh();
  RefreshSoon();
  UpdateThumbs();
}

// --- the model

void CSkinListCtrl::OnListChanged(ListChange change, int row) {
  // A whole repaint is on its way: it takes every change since (the positions are held to the
  // rows there is, and the bars follow, when it comes). Filling 100,000 rows costs nothing more.
  if (refreshPending_ && change != ListChange::kColumns) return;
  // Handled even while a repaint is pending, because the first column's width is part of the
  // metrics and the header is a window of its own.
  if (change == ListChange::kColumns) {
    UpdateMetrics();
    header_->Refresh();
  }
  if (change == ListChange::kRow) {
    // A change in a row outside the visible range alters nothing on the screen. end is one past
    // the last visible row.
    const auto [first, end] = CurrentLayout().VisibleRows();
    if (row < first || row >= end) return;
  }
  RefreshSoon();
}

// The flag stays set until OnPaint, so a run of changes costs a single Refresh.
void CSkinListCtrl::RefreshSoon() {
  if (refreshPending_) return;
  refreshPending_ = true;
  Refresh();
}

// --- painting

void CSkinListCtrl::OnPaint(wxPaintEvent&) {
  // Cleared before drawing, so that a change arriving from here on asks for a new repaint.
  refreshPending_ = false;
  const ListLayout layout = CurrentLayout();
  // Rows may have gone since the last paint, and OnListChanged does not correct the positions; the
  // held ones are stored here.
  scrollX_ = layout.ScrollX();
  scrollY_ = layout.ScrollY();
  {
    COffscreenDC dc(this);
    DrawTo(dc);
  }
  UpdateThumbs();
  TellShownRows(layout);
}

// Reports the text and position of each visible row, and does no work unless that is wanted.
void CSkinListCtrl::TellShownRows(const ListLayout& layout) {
  if (!ShownPlaces::Wanted()) return;
  std::vector<std::pair<std::string, wxPoint>> rows;
  const auto [first, end] = layout.VisibleRows();
  const PixelRect area = layout.RowsArea();
  for (int row = first; row < end; ++row) {
    const PixelRect item = layout.ItemRect(row);
    // Only the part of the row inside the rows' area counts. A row from 40 to 60 in an area ending
    // at 50 is reported at height 45, which is a point that really shows.
    const int top = std::max(item.top, area.top);
    const int bottom = std::min(item.bottom, area.bottom);
    if (bottom <= top) continue;
    // The texts of its cells, each between bars; a point in the row's first cell, a little in from
    // its left edge.
    std::string cells = "|";
    for (int column = 0; column < model_.ColumnCount(); ++column) cells += std::string(model_.Text(row, column)) + "|";
    rows.emplace_back(cells, wxPoint(std::max(item.left, 0) + 12, (top + bottom) / 2));
  }
  shownRows_.Tell(this, "list row", rows);
}

void CSkinListCtrl::DrawTo(wxDC& dc) {
  const wxSize size = GetClientSize();
  const ListLayout layout = CurrentLayout();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ToWxColour(background_)));
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const SkinListPainter painter(
      {model_, skin_.Colors(), background_, CellStyle(), view_, smallImages_, largeImages_, textHeight_, HasFocus()},
      measured_);
  // Only the visible rows are drawn, so the cost of a paint does not grow with the length of the
  // list.
  const auto [first, end] = layout.VisibleRows();
  const wxRect clip(0, 0, size.x, size.y);
  for (int row = first; row < end; ++row) {
    if (view_ == ListViewType::kReport)
      painter.DrawRow(dc, layout, row, clip);
    else
      painter.DrawItem(dc, layout, row);
  }
}

// --- input

void CSkinListCtrl::OnSize(wxSizeEvent& event) {
  UpdateMetrics();
  ScrollTo(scrollX_, scrollY_);
  // The thumbs depend on the size of the page too, so they are updated even when ScrollTo found
  // nothing to move.
  UpdateThumbs();
  RefreshSoon();
  event.Skip();
}

ListModifiers CSkinListCtrl::Modifiers(const wxKeyboardState& state) const {
  return ListModifiers{state.ShiftDown(), state.ControlDown()};
}

void CSkinListCtrl::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  const int row = HitTest(event.GetPosition());
  // A click beside the rows is passed on as a negative row, for the selection rules to decide;
  // only a real row is scrolled into view.
  ClickListRow(model_, row, Modifiers(event));
  if (row >= 0) EnsureVisible(row);
  event.Skip();
}

void CSkinListCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
  SetFocus();
  event.Skip();
  const int row = HitTest(event.GetPosition());
  // The first click of the pair came through OnLeftDown, so the selection is already settled here.
  if (row >= 0) ActivateRow(row);
}

// The event is processed at once, so its handlers have finished when this returns; the row travels
// as the event's int.
void CSkinListCtrl::ActivateRow(int row) {
  wxCommandEvent activated(EVT_SKIN_LIST_ROW_ACTIVATED, GetId());
  activated.SetEventObject(this);
  activated.SetInt(row);
  ProcessWindowEvent(activated);
}

void CSkinListCtrl::OnRightDown(wxMouseEvent& event) {
  SetFocus();
  RightClickListRow(model_, HitTest(event.GetPosition()));
  // Remembered so that a release counts only when its press was on this list.
  rightPressed_ = true;
}

void CSkinListCtrl::OnRightUp(wxMouseEvent& event) {
  if (!rightPressed_) {
    event.Skip();
    return;
  }
  // Cleared before the call, so that a handler which runs its own event loop, as a popup menu
  // does, finds no press left over.
  rightPressed_ = false;
  OnRowsRightClicked();
}

void CSkinListCtrl::OnWheel(wxMouseEvent& event) {
  // A device that reports no delta gets 120, which also keeps the division below from dividing by
  // zero.
  const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
  // Fine-grained wheels send parts of a notch, and these are saved up. With a delta of 120, three
  // turns of 50 make 150: one notch, with 30 left over. Turning back works alike, since the
  // division rounds towards zero.
  wheelRest_ += event.GetWheelRotation();
  const int notches = wheelRest_ / delta;
  wheelRest_ -= notches * delta;
  if (notches == 0) return;
  const ListLayout layout = CurrentLayout();
  // A positive rotation turns away from the user and has to move the list up, hence the minus
  // sign.
  const int lines = -notches * std::max(1, event.GetLinesPerAction());
  // An ordinary wheel also scrolls sideways when there is nothing to scroll vertically but there
  // is horizontally.
  const bool sideways = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ||
                        (layout.Vertical().Limit() == 0 && layout.Horizontal().Limit() > 0);
  if (sideways) {
    // A sideways wheel turns the other way round.
    const int sign = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? -1 : 1;
    ScrollTo(layout.ScrollX() + sign * lines * layout.HorizontalLine(), scrollY_);
  } else {
    ScrollTo(scrollX_, layout.ScrollY() + lines * layout.VerticalLine());
  }
}

void CSkinListCtrl::OnKeyDown(wxKeyEvent& event) {
  ListNav nav;
  switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
      nav = ListNav::kUp;
      break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      nav = ListNav::kDown;
      break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      nav = ListNav::kLeft;
      break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
      nav = ListNav::kRight;
      break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      nav = ListNav::kPageUp;
      break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      nav = ListNav::kPageDown;
      break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      nav = ListNav::kHome;
      break;
    case WXK_END:
    case WXK_NUMPAD_END:
      nav = ListNav::kEnd;
      break;
    case WXK_SPACE:
      SpaceOnList(model_, Modifiers(event));
      return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      // Without a focus row Enter is passed on, so that others can still use it.
      if (model_.FocusRow() >= 0)
        ActivateRow(model_.FocusRow());
      else
        event.Skip();
      return;
    default:
      event.Skip();
      return;
  }
  const ListLayout layout = CurrentLayout();
  // The report view has no neighbours to the left or right, so these keys scroll the columns and
  // leave the focus row alone.
  if (view_ == ListViewType::kReport && (nav == ListNav::kLeft || nav == ListNav::kRight)) {
    ScrollByCode(false, nav == ListNav::kLeft ? ScrollCode::kLineUp : ScrollCode::kLineDown);
    return;
  }
  const int target = layout.Navigate(model_.FocusRow(), nav);
  // A negative target means there is no row to go to; the model stays as it is.
  if (target < 0) return;
  MoveListFocus(model_, target, Modifiers(event));
  EnsureVisible(target);
}

// The painter is told whether the list has the focus, so gaining or losing it needs a repaint.
void CSkinListCtrl::OnFocus(wxFocusEvent& event) {
  RefreshSoon();
  event.Skip();
}

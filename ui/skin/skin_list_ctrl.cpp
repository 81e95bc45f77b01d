#include "ui/skin/skin_list_ctrl.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "ui/core/list_selection.h"
#include "ui/skin/list_header_ctrl.h"
#include "ui/skin/list_hscroll_bar.h"
#include "ui/skin/list_vscroll_bar.h"
#include "ui/skin/offscreen_dc.h"
#include "ui/skin/rect_tooltips.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {

// Texts of a list are plain text (file names from peers among them): an "&" marks no mnemonic.
constexpr int kPlainText = wxELLIPSIZE_FLAGS_NONE;
constexpr int kSmallIcon = 16;
constexpr int kLargeIcon = 32;
constexpr int kCellPadding = 4;
constexpr int kDefaultListColumnWidth = 160;
constexpr size_t kMeasuredTexts = 16384;

}  // namespace

wxDEFINE_EVENT(EVT_SKIN_LIST_ROW_ACTIVATED, wxCommandEvent);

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
  measured_.clear();
  UpdateMetrics();
  RefreshSoon();
  return changed;
}

void CSkinListCtrl::UpdateMetrics() {
  textHeight_ = GetTextExtent(ToWx(GBK("国Ag"))).y;
  metrics_.rowHeight = std::max(textHeight_ + 4, kSmallIcon + 2);
  metrics_.headerHeight = header_ ? header_->GetHeight() : 0;
  const int first = model_.ColumnCount() > 0 ? model_.Column(0).width : 0;
  metrics_.listColumnWidth = first > 0 ? first : kDefaultListColumnWidth;
  if (header_) {
    header_->SetSize(0, 0, std::max(0, GetClientSize().x), metrics_.headerHeight);
    header_->Show(view_ == ListViewType::kReport);
  }
}

ListLayout CSkinListCtrl::CurrentLayout() const {
  const wxSize size = GetClientSize();
  return ListLayout(view_, metrics_, model_.RowCount(), model_.ContentWidth(), {size.x, size.y}, scrollX_, scrollY_);
}

void CSkinListCtrl::SetView(ListViewType view) {
  if (view == view_) return;
  view_ = view;
  UpdateMetrics();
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
  int left = -layout.ScrollX();
  for (int column = 0; column < model_.ColumnCount(); ++column) {
    const int width = model_.Column(column).width;
    if (width > 0 && point.x >= left && point.x < left + width) return column;
    left += width;
  }
  return -1;
}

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
  return view_ == ListViewType::kReport ? CurrentLayout().ScrollY() : CurrentLayout().VisibleRows().first;
}

int CSkinListCtrl::ScrollPositionX() const { return CurrentLayout().ScrollX(); }

// --- the bars

void CSkinListCtrl::InitScrollBars() {
  if (vbar_ || hbar_ || !GetParent()) return;
  vbar_ = new CListVScrollBar(GetParent(), skin_, clock_);
  hbar_ = new CListHScrollBar(GetParent(), skin_, clock_);
  vbar_->SetList(this);
  hbar_->SetList(this);
  PositionScrollBars();
}

void CSkinListCtrl::PositionScrollBars() {
  if (!vbar_ || !hbar_) return;
  const wxRect r = GetRect();
  const ListBarRects bars = PlaceListScrollBars({r.x, r.y, r.x + r.width, r.y + r.height}, view_, GetHeaderHeight(),
                                                GetVScrollBarWidth(), GetHScrollBarHeight());
  vbar_->SetSize(bars.vertical.left, bars.vertical.top, std::max(0, bars.vertical.Width()),
                 std::max(0, bars.vertical.Height()));
  hbar_->SetSize(bars.horizontal.left, bars.horizontal.top, std::max(0, bars.horizontal.Width()),
                 std::max(0, bars.horizontal.Height()));
  hbar_->UpdateThumb();
  vbar_->UpdateThumb();
}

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
  UpdateMetrics();
  RefreshSoon();
}

void CSkinListCtrl::SetBkColor(COLORREF colour) {
  background_ = colour;
  RefreshSoon();
}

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
  const int page = std::max(line, vertical ? layout.Vertical().page : layout.Horizontal().page);
  const int deltas[] = {-line, line, -page, page};
  const int delta = deltas[static_cast<int>(code)];
  if (vertical)
    ScrollTo(scrollX_, layout.ScrollY() + delta);
  else
    ScrollTo(layout.ScrollX() + delta, scrollY_);
}

void CSkinListCtrl::ScrollByPixels(int dx, int dy) {
  const ListLayout layout = CurrentLayout();
  const int rows = view_ == ListViewType::kReport ? dy / metrics_.rowHeight : dy;
  ScrollTo(layout.ScrollX() + dx, layout.ScrollY() + rows);
}

void CSkinListCtrl::ScrollTo(int x, int y) {
  const wxSize size = GetClientSize();
  const ListLayout layout(view_, metrics_, model_.RowCount(), model_.ContentWidth(), {size.x, size.y}, x, y);
  const bool moved = layout.ScrollX() != scrollX_ || layout.ScrollY() != scrollY_;
  const bool sideways = layout.ScrollX() != scrollX_;
  scrollX_ = layout.ScrollX();
  scrollY_ = layout.ScrollY();
  if (!moved) return;
  if (sideways) header_->Refresh();
  RefreshSoon();
  UpdateThumbs();
}

// --- the model

void CSkinListCtrl::OnListChanged(ListChange change, int row) {
  // A whole repaint is on its way: it takes every change since (the positions are held to the
  // rows there is, and the bars follow, when it comes). Filling 100,000 rows costs nothing more.
  if (refreshPending_ && change != ListChange::kColumns) return;
  if (change == ListChange::kColumns) {
    UpdateMetrics();
    header_->Refresh();
  }
  if (change == ListChange::kRow) {
    const auto [first, end] = CurrentLayout().VisibleRows();
    if (row < first || row >= end) return;
  }
  RefreshSoon();
}

void CSkinListCtrl::RefreshSoon() {
  if (refreshPending_) return;
  refreshPending_ = true;
  Refresh();
}

// --- painting

void CSkinListCtrl::OnPaint(wxPaintEvent&) {
  refreshPending_ = false;
  const ListLayout layout = CurrentLayout();
  scrollX_ = layout.ScrollX();
  scrollY_ = layout.ScrollY();
  {
    COffscreenDC dc(this);
    DrawTo(dc);
  }
  UpdateThumbs();
  TellShownRows(layout);
}

void CSkinListCtrl::TellShownRows(const ListLayout& layout) {
  if (!ShownPlaces::Wanted()) return;
  std::vector<std::pair<std::string, wxPoint>> rows;
  const auto [first, end] = layout.VisibleRows();
  const PixelRect area = layout.RowsArea();
  for (int row = first; row < end; ++row) {
    const PixelRect item = layout.ItemRect(row);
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
  const auto [first, end] = layout.VisibleRows();
  const wxRect clip(0, 0, size.x, size.y);
  for (int row = first; row < end; ++row) {
    if (view_ == ListViewType::kReport)
      DrawRow(dc, layout, row, clip);
    else
      DrawIconItem(dc, layout, row);
  }
}

namespace {

// The selection's colours (ListSelectionColours).
struct SelectionLook {
  wxColour back;
  wxColour text;
};

SelectionLook Selection(const SkinColorTable& colors, bool focused) {
  const ListCellColours look = ListSelectionColours(colors, focused);
  return {ToWxColour(look.background), ToWxColour(look.text)};
}

}  // namespace

void CSkinListCtrl::DrawRow(wxDC& dc, const ListLayout& layout, int row, const wxRect& clip) {
  const PixelRect item = layout.ItemRect(row);
  const SkinColorTable& colors = skin_.Colors();
  const bool selected = model_.IsSelected(row);
  const SelectionLook selection = Selection(colors, HasFocus());
  const ListStyle style = CellStyle();
  int x = item.left;
  for (int column = 0; column < model_.ColumnCount(); ++column) {
    const ListColumn& info = model_.Column(column);
    const wxRect cell(x, item.top, info.width, item.Height());
    x += info.width;
    if (info.width <= 0 || cell.GetRight() < clip.x || cell.x > clip.GetRight()) continue;
    const ListCellColours look = ListCellColoursOf(style, colors, row, column);
    const wxColour back = selected ? selection.back : ToWxColour(look.ownBackground ? look.background : background_);
    dc.SetBrush(wxBrush(back));
    dc.DrawRectangle(cell);
    wxRect text = cell;
    if (column == 0 && smallImages_ && model_.Image(row) >= 0) {
      smallImages_->Draw(model_.Image(row), dc, cell.x + 2, cell.y + (cell.height - kSmallIcon) / 2,
                         wxIMAGELIST_DRAW_TRANSPARENT);
      text.x += kSmallIcon + 2;
      text.width -= kSmallIcon + 2;
    }
    dc.SetTextForeground(selected ? selection.text : ToWxColour(look.text));
    DrawCellText(dc, model_.Text(row, column), text.Deflate(kCellPadding, 0), info.align);
  }
  if (model_.IsFocused(row) && HasFocus()) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(selected ? selection.text : ToWxColour(colors[kTextColor]), 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(item.left, item.top, item.Width(), item.Height());
    dc.SetPen(*wxTRANSPARENT_PEN);
  }
}

void CSkinListCtrl::DrawCellText(wxDC& dc, std::string_view text, const wxRect& rect, ListAlign align) {
  if (text.empty() || rect.width <= 0) return;
  if (measured_.size() > kMeasuredTexts) measured_.clear();
  auto [it, fresh] = measured_.try_emplace(std::string(text));
  MeasuredText& m = it->second;
  wxString shown = ToWx(text);
  if (fresh) m.width = dc.GetTextExtent(shown).x;
  int width = m.width;
  if (width > rect.width) {
    if (m.cutFor != rect.width) {
      m.cut = wxControl::Ellipsize(shown, dc, wxELLIPSIZE_END, rect.width, kPlainText);
      m.cutWidth = dc.GetTextExtent(m.cut).x;
      m.cutFor = rect.width;
    }
    shown = m.cut;
    width = m.cutWidth;
  }
  int x = rect.x;
  if (align == ListAlign::kRight)
    x = rect.GetRight() + 1 - width;
  else if (align == ListAlign::kCenter)
    x = rect.x + (rect.width - width) / 2;
  dc.DrawText(shown, x, rect.y + (rect.height - textHeight_) / 2);
}

void CSkinListCtrl::DrawIconItem(wxDC& dc, const ListLayout& layout, int row) {
  const PixelRect item = layout.ItemRect(row);
  const SkinColorTable& colors = skin_.Colors();
  const bool selected = model_.IsSelected(row);
  const SelectionLook selection = Selection(colors, HasFocus());
  const wxString label = ToWx(model_.Text(row, 0));
  dc.SetTextForeground(selected ? selection.text : ToWxColour(colors[kTextColor]));
  if (view_ == ListViewType::kIcon) {
    if (largeImages_ && model_.Image(row) >= 0) {
      largeImages_->Draw(model_.Image(row), dc, item.left + (item.Width() - kLargeIcon) / 2, item.top + 4,
                         wxIMAGELIST_DRAW_TRANSPARENT);
    }
    // The label under the icon: two lines at most, each centred, the second cut with "...".
    const int room = item.Width() - 4;
    wxArrayInt widths;
    dc.GetPartialTextExtents(label, widths);
    size_t cut = 0;
    while (cut < widths.size() && widths[cut] <= room) ++cut;
    if (cut < label.size()) {
      // A line breaks after a blank, or before the extension's dot, when the first line keeps
      // something; otherwise between any two characters.
      const size_t blank = label.Left(cut + 1).find_last_of(' ');
      const size_t dot = label.Left(cut + 1).find_last_of('.');
      if (blank != wxString::npos && blank > 0)
        cut = blank + 1;
      else if (dot != wxString::npos && dot > 0)
        cut = dot;
    }
    wxString lines[2] = {label.Left(cut), label.Mid(cut)};
    if (cut == 0) {
      lines[0] = wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, room, kPlainText);
      lines[1].clear();
    } else if (!lines[1].empty()) {
      lines[1] = wxControl::Ellipsize(lines[1], dc, wxELLIPSIZE_END, room, kPlainText);
    }
    const int count = lines[1].empty() ? 1 : 2;
    int textWidth = 0;
    for (int i = 0; i < count; ++i) textWidth = std::max(textWidth, dc.GetTextExtent(lines[i]).x);
    const int top = item.top + 4 + kLargeIcon + 3;
    if (selected) {
      dc.SetBrush(wxBrush(selection.back));
      dc.DrawRectangle(item.left + (item.Width() - textWidth) / 2 - 2, top - 1, textWidth + 4, count * textHeight_ + 2);
    }
    for (int i = 0; i < count; ++i) {
      const int width = dc.GetTextExtent(lines[i]).x;
      dc.DrawText(lines[i], item.left + (item.Width() - width) / 2, top + i * textHeight_);
    }
    if (model_.IsFocused(row) && HasFocus()) {
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.SetPen(wxPen(ToWxColour(colors[kTextColor]), 1, wxPENSTYLE_DOT));
      dc.DrawRectangle(item.left + (item.Width() - textWidth) / 2 - 2, top - 1, textWidth + 4, count * textHeight_ + 2);
      dc.SetPen(*wxTRANSPARENT_PEN);
    }
    return;
  }
  // Small icons and the list view: the icon, then the label on one line.
  int x = item.left + 2;
  if (smallImages_ && model_.Image(row) >= 0) {
    smallImages_->Draw(model_.Image(row), dc, x, item.top + (item.Height() - kSmallIcon) / 2,
                       wxIMAGELIST_DRAW_TRANSPARENT);
  }
  x += kSmallIcon + 3;
  const wxString shown = wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, std::max(0, item.right - x - 4), kPlainText);
  const int width = dc.GetTextExtent(shown).x;
  if (selected) {
    dc.SetBrush(wxBrush(selection.back));
    dc.DrawRectangle(x - 2, item.top + 1, width + 4, item.Height() - 2);
  }
  dc.DrawText(shown, x, item.top + (item.Height() - textHeight_) / 2);
  if (model_.IsFocused(row) && HasFocus()) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(ToWxColour(colors[kTextColor]), 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(x - 2, item.top + 1, width + 4, item.Height() - 2);
    dc.SetPen(*wxTRANSPARENT_PEN);
  }
}

// --- input

void CSkinListCtrl::OnSize(wxSizeEvent& event) {
  UpdateMetrics();
  ScrollTo(scrollX_, scrollY_);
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
  ClickListRow(model_, row, Modifiers(event));
  if (row >= 0) EnsureVisible(row);
  event.Skip();
}

void CSkinListCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
  SetFocus();
  event.Skip();
  const int row = HitTest(event.GetPosition());
  if (row >= 0) ActivateRow(row);
}

void CSkinListCtrl::ActivateRow(int row) {
  wxCommandEvent activated(EVT_SKIN_LIST_ROW_ACTIVATED, GetId());
  activated.SetEventObject(this);
  activated.SetInt(row);
  ProcessWindowEvent(activated);
}

void CSkinListCtrl::OnRightDown(wxMouseEvent& event) {
  SetFocus();
  RightClickListRow(model_, HitTest(event.GetPosition()));
  rightPressed_ = true;
}

void CSkinListCtrl::OnRightUp(wxMouseEvent& event) {
  if (!rightPressed_) {
    event.Skip();
    return;
  }
  rightPressed_ = false;
  OnRowsRightClicked();
}

void CSkinListCtrl::OnWheel(wxMouseEvent& event) {
  const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
  wheelRest_ += event.GetWheelRotation();
  const int notches = wheelRest_ / delta;
  wheelRest_ -= notches * delta;
  if (notches == 0) return;
  const ListLayout layout = CurrentLayout();
  const int lines = -notches * std::max(1, event.GetLinesPerAction());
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
  if (view_ == ListViewType::kReport && (nav == ListNav::kLeft || nav == ListNav::kRight)) {
    ScrollByCode(false, nav == ListNav::kLeft ? ScrollCode::kLineUp : ScrollCode::kLineDown);
    return;
  }
  const int target = layout.Navigate(model_.FocusRow(), nav);
  if (target < 0) return;
  MoveListFocus(model_, target, Modifiers(event));
  EnsureVisible(target);
}

void CSkinListCtrl::OnFocus(wxFocusEvent& event) {
  RefreshSoon();
  event.Skip();
}

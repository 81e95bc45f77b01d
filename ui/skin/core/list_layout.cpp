/*
 * Computes where the rows of a list stand in each of its four views, and how far it can scroll.
 * The constructor cleans its input and clamps the scroll position; after that the methods only
 * read, so a new size, row count or position needs a new object. ItemRect, HitTest and VisibleRows
 * share the same line and column counts and must stay in agreement. The vertical position counts
 * rows in the report view and pixels in the icon views, while the horizontal one is in pixels
 * throughout.
 */
#include "ui/skin/core/list_layout.h"

#include <algorithm>

namespace {

// Rounds up, so a partly filled line counts: 10 items at 4 to a line give (10 + 3) / 4 = 3 lines.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

ListLayout::ListLayout(ListViewType view, const ListMetrics& metrics, int rowCount, int contentWidth, PixelSize client,
                       int scrollX, int scrollY)
    : view_(view),
      metrics_(metrics),
      rows_(std::max(0, rowCount)),
      contentWidth_(std::max(0, contentWidth)),
      client_(client) {
  // These sizes are divisors or scroll steps further on, so each is at least 1.
  metrics_.rowHeight = std::max(1, metrics_.rowHeight);
  metrics_.iconCell = std::max(1, metrics_.iconCell);
  metrics_.listColumnWidth = std::max(1, metrics_.listColumnWidth);
  metrics_.horizontalLine = std::max(1, metrics_.horizontalLine);
  client_.width = std::max(0, client_.width);
  client_.height = std::max(0, client_.height);
  // Clamping comes last because the limits depend on the metrics and client size corrected above.
  scrollX_ = ClampX(scrollX);
  scrollY_ = ClampY(scrollY);
}

int ListLayout::RowsAreaHeight() const {
  const int header = view_ == ListViewType::kReport ? metrics_.headerHeight : 0;
  // A header taller than the client leaves no rows area rather than a negative one.
  return std::max(0, client_.height - header);
}

int ListLayout::ItemsPerLine() const {
  const int cell = view_ == ListViewType::kIcon ? metrics_.iconCell : metrics_.listColumnWidth;
  // Even a client narrower than one cell holds one item per line, which keeps the divisions by
  // this count valid.
  return std::max(1, client_.width / cell);
}

int ListLayout::LinesPerColumn() const { return std::max(1, RowsAreaHeight() / metrics_.rowHeight); }

int ListLayout::ContentHeight() const {
  const int cell = view_ == ListViewType::kIcon ? metrics_.iconCell : metrics_.rowHeight;
  // With 10 icons in cells of 90 and a client 300 wide, 3 fit on a line, so 4 lines make 360
  // pixels.
  return CeilDiv(rows_, ItemsPerLine()) * cell;
}

int ListLayout::ContentWidthOf() const {
  switch (view_) {
    case ListViewType::kReport:
      return contentWidth_;
    case ListViewType::kList:
      return CeilDiv(rows_, LinesPerColumn()) * metrics_.listColumnWidth;
    case ListViewType::kIcon:
    case ListViewType::kSmallIcon:
      break;
  }
  // The icon views wrap at the client's width and so have nothing to scroll sideways.
  return 0;
}

ScrollAxis ListLayout::Horizontal() const {
  const int range = ContentWidthOf();
  // The axis maximum is inclusive, hence the minus one; an empty range ends at -1.
  return ScrollAxis{scrollX_, 0, range - 1, client_.width};
}

ScrollAxis ListLayout::Vertical() const {
  switch (view_) {
    case ListViewType::kReport:
      // The page counts whole rows only: an area of 200 with rows of 18 gives 11.
      return ScrollAxis{scrollY_, 0, rows_ - 1, RowsAreaHeight() / metrics_.rowHeight};
    case ListViewType::kList:
      // The list view fills its columns to the client's height and continues to the right, so its
      // vertical axis is empty.
      return ScrollAxis{0, 0, -1, 0};
    case ListViewType::kIcon:
    case ListViewType::kSmallIcon:
      break;
  }
  return ScrollAxis{scrollY_, 0, ContentHeight() - 1, RowsAreaHeight()};
}

int ListLayout::HorizontalLine() const {
  return view_ == ListViewType::kList ? metrics_.listColumnWidth : metrics_.horizontalLine;
}

// One unit of the report's vertical position is a row, so a line there is 1 and not a height in
// pixels.
int ListLayout::VerticalLine() const { return view_ == ListViewType::kReport ? 1 : metrics_.rowHeight; }

int ListLayout::ClampX(int x) const {
  const int range = ContentWidthOf();
  // The furthest position puts the end of the content at the client's edge; content that fits
  // stays at 0.
  const int limit = range > client_.width ? range - client_.width : 0;
  return std::clamp(x, 0, limit);
}

int ListLayout::ClampY(int y) const {
  // The axis is computed with a position of 0 here: only its range and page matter.
  int range = 0;
  int page = 0;
  if (view_ == ListViewType::kReport) {
    range = rows_;
    page = RowsAreaHeight() / metrics_.rowHeight;
  } else if (view_ != ListViewType::kList) {
    range = ContentHeight();
    page = RowsAreaHeight();
  }
  // With 100 rows and a page of 11 the last position is 89. The list view keeps both values at 0
  // and so always gets 0.
  return std::clamp(y, 0, range > page ? range - page : 0);
}

PixelRect ListLayout::HeaderRect() const {
  if (view_ != ListViewType::kReport) return {};
  return {0, 0, client_.width, std::min(metrics_.headerHeight, client_.height)};
}

// Measured from the bottom, so the top is the header's lower edge in the report and 0 in the other
// views.
PixelRect ListLayout::RowsArea() const { return {0, client_.height - RowsAreaHeight(), client_.width, client_.height}; }

std::pair<int, int> ListLayout::VisibleRows() const {
  const int area = RowsAreaHeight();
  // With nothing to show the range is empty, and the sums below need not deal with a last pixel at
  // -1.
  if (rows_ == 0 || area == 0 || client_.width == 0) return {0, 0};
  int first = 0;
  int end = 0;
  switch (view_) {
    case ListViewType::kReport:
      first = scrollY_;
      // Rounded up, unlike the page, so that a row cut off at the bottom is included too.
      end = scrollY_ + CeilDiv(area, metrics_.rowHeight);
      break;
    case ListViewType::kList: {
      const int perColumn = LinesPerColumn();
      first = scrollX_ / metrics_.listColumnWidth * perColumn;
      // The column of the last visible pixel, plus one because the end is exclusive: position 50,
      // width 300 and columns of 120 give 349 / 120 = 2, so columns 0 to 2 are covered.
      end = ((scrollX_ + client_.width - 1) / metrics_.listColumnWidth + 1) * perColumn;
      break;
    }
    case ListViewType::kIcon:
    case ListViewType::kSmallIcon: {
      const int cell = view_ == ListViewType::kIcon ? metrics_.iconCell : metrics_.rowHeight;
      first = scrollY_ / cell * ItemsPerLine();
      end = ((scrollY_ + area - 1) / cell + 1) * ItemsPerLine();
      break;
    }
  }
  // The last line or column may be partly filled, so the range is cut to the rows that exist.
  return {std::min(first, rows_), std::min(end, rows_)};
}

PixelRect ListLayout::ItemRect(int row) const {
  // An empty rectangle stands for a row that does not exist.
  if (row < 0 || row >= rows_) return {};
  const int top = client_.height - RowsAreaHeight();
  switch (view_) {
    case ListViewType::kReport:
      // Rows scrolled out of view still get a rectangle, which then lies above or below the rows
      // area.
      return PixelRect::FromSize(-scrollX_, top + (row - scrollY_) * metrics_.rowHeight, contentWidth_,
                                 metrics_.rowHeight);
    case ListViewType::kList: {
      const int perColumn = LinesPerColumn();
      // Rows run down a column first and then on to the next: with 5 to a column, row 7 is the
      // third in the second column.
      return PixelRect::FromSize(row / perColumn * metrics_.listColumnWidth - scrollX_,
                                 row % perColumn * metrics_.rowHeight, metrics_.listColumnWidth, metrics_.rowHeight);
    }
    case ListViewType::kIcon:
    case ListViewType::kSmallIcon:
      break;
  }
  const bool icon = view_ == ListViewType::kIcon;
  const int width = icon ? metrics_.iconCell : metrics_.listColumnWidth;
  const int height = icon ? metrics_.iconCell : metrics_.rowHeight;
  const int perLine = ItemsPerLine();
  return PixelRect::FromSize(row % perLine * width, row / perLine * height - scrollY_, width, height);
}

int ListLayout::HitTest(PixelPoint point) const {
  const PixelRect area = RowsArea();
  if (!area.Contains(point)) return -1;
  int row = -1;
  switch (view_) {
    case ListViewType::kReport:
      row = scrollY_ + (point.y - area.top) / metrics_.rowHeight;
      break;
    case ListViewType::kList:
      row = (point.x + scrollX_) / metrics_.listColumnWidth * LinesPerColumn() + point.y / metrics_.rowHeight;
      if (point.y / metrics_.rowHeight >= LinesPerColumn()) row = -1;
      break;
    case ListViewType::kIcon:
    case ListViewType::kSmallIcon: {
      const bool icon = view_ == ListViewType::kIcon;
      const int column = point.x / (icon ? metrics_.iconCell : metrics_.listColumnWidth);
      // Space to the right of the last whole cell would otherwise count as the start of the next
      // line.
      if (column >= ItemsPerLine()) return -1;
      row = (point.y + scrollY_) / (icon ? metrics_.iconCell : metrics_.rowHeight) * ItemsPerLine() + column;
      break;
    }
  }
  if (row < 0 || row >= rows_) return -1;
  // The final check against the item's own rectangle rejects, for example, a point to the right of
  // a report whose content is narrower than the client.
  return ItemRect(row).Contains(point) ? row : -1;
}

int ListLayout::Navigate(int from, ListNav nav) const {
  if (rows_ == 0) return -1;
  if (nav == ListNav::kHome) return 0;
  if (nav == ListNav::kEnd) return rows_ - 1;
  // Without a valid current row the other keys start at the first one.
  if (from < 0 || from >= rows_) return 0;
  // A step that would leave the list stays where it is, whereas a page below stops at the first or
  // last row.
  const auto step = [&](int delta) {
    const int to = from + delta;
    return to >= 0 && to < rows_ ? to : from;
  };
  const auto page = [&](int delta) { return std::clamp(from + delta, 0, rows_ - 1); };
  switch (view_) {
    case ListViewType::kReport: {
      // The page is 0 when not even one row fits, and paging must still move.
      const int visible = std::max(1, Vertical().page);
      const int top = scrollY_;
      const int bottom = std::min(rows_ - 1, scrollY_ + visible - 1);
      switch (nav) {
        case ListNav::kUp:
          return step(-1);
        case ListNav::kDown:
          return step(1);
        case ListNav::kPageUp:
          // The first press goes to the top visible row and the next a whole page further: with 11
          // visible rows from 20 on, row 25 leads to 20 and then to 9.
          return from > top ? top : page(-visible);
        case ListNav::kPageDown:
          return from < bottom ? bottom : page(visible);
        default:
          return from;  // sideways keys scroll the report instead
      }
    }
    case ListViewType::kList: {
      const int perColumn = LinesPerColumn();
      const int columns = std::max(1, client_.width / metrics_.listColumnWidth);
      switch (nav) {
        case ListNav::kUp:
          return step(-1);
        case ListNav::kDown:
          return step(1);
        case ListNav::kLeft:
          // A whole column's worth of rows keeps the same line in the neighbouring column.
          return step(-perColumn);
        case ListNav::kRight:
          return step(perColumn);
        case ListNav::kPageUp:
          return page(-perColumn * columns);
        case ListNav::kPageDown:
          return page(perColumn * columns);
        default:
          return from;
      }
    }
    case ListViewType::kIcon:
    case ListViewType::kSmallIcon:
      break;
  }
  const int perLine = ItemsPerLine();
  const int cell = view_ == ListViewType::kIcon ? metrics_.iconCell : metrics_.rowHeight;
  const int lines = std::max(1, RowsAreaHeight() / cell);
  switch (nav) {
    case ListNav::kLeft:
      return step(-1);
    case ListNav::kRight:
      return step(1);
    case ListNav::kUp:
      return step(-perLine);
    case ListNav::kDown:
      return step(perLine);
    case ListNav::kPageUp:
      return page(-perLine * lines);
    case ListNav::kPageDown:
      return page(perLine * lines);
    default:
      return from;
  }
}

// Gives the nearest scroll positions that bring the row into view, and the present ones if it
// already is or does not exist. A row before the view ends up at its start, a row behind it at its
// end.
std::pair<int, int> ListLayout::PositionsShowing(int row) const {
  int x = scrollX_;
  int y = scrollY_;
  if (row < 0 || row >= rows_) return {x, y};
  switch (view_) {
    case ListViewType::kReport: {
      const int visible = std::max(1, Vertical().page);
      // With 11 visible rows and position 0, row 15 gives 15 - 11 + 1 = 5, so it becomes the last
      // whole row shown.
      if (row < y)
        y = row;
      else if (row >= y + visible)
        y = row - visible + 1;
      break;
    }
    case ListViewType::kList: {
      const int left = row / LinesPerColumn() * metrics_.listColumnWidth;
      if (left < x)
        x = left;
      else if (left + metrics_.listColumnWidth > x + client_.width)
        x = left + metrics_.listColumnWidth - client_.width;
      break;
    }
    case ListViewType::kIcon:
    case ListViewType::kSmallIcon: {
      const int cell = view_ == ListViewType::kIcon ? metrics_.iconCell : metrics_.rowHeight;
      const int top = row / ItemsPerLine() * cell;
      if (top < y)
        y = top;
      else if (top + cell > y + RowsAreaHeight())
        y = top + cell - RowsAreaHeight();
      break;
    }
  }
  // The new position is held to the same limits as in the constructor.
  return {ClampX(x), ClampY(y)};
}

ListBarRects PlaceListScrollBars(const PixelRect& list, ListViewType view, int headerHeight, int verticalBarWidth,
                                 int horizontalBarHeight) {
  // The lowest bit of the view's number decides: odd views start the vertical bar below the
  // header, even ones at the list's top.
  const bool belowHeader = (static_cast<int>(view) & 1) != 0;
  ListBarRects rects;
  // Both bars lie outside the list's rectangle, to its right and below it, and leave the corner
  // between them free.
  rects.vertical = {list.right, list.top + (belowHeader ? headerHeight : 0), list.right + verticalBarWidth,
                    list.bottom};
  rects.horizontal = {list.left, list.bottom, list.right, list.bottom + horizontalBarHeight};
  return rects;
}

// The title is centred over one pixel less than the header's height.
int HeaderTitleBaseline(int headerHeight, int emHeight) { return CentredTextBaseline(0, headerHeight - 1, emHeight); }

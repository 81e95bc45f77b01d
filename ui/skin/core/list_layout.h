#pragma once
// Where a skinned list shows its rows: the scroll axes the list reports to its bars, the rows in
// view, the rectangle of a row, what a point hits, where the arrow keys lead and how the bars
// stand beside the list. A value computed from the view type, the sizes and the scroll
// positions; the list window recomputes it whenever one of them changes.
//
// Views: report (a header and one row per line, scrolled by rows), list (rows flowing down
// columns, scrolled sideways), small icons (rows of cells one line high) and icons (square
// cells), both scrolled by pixels.

#include <utility>

#include "ui/core/pixel_rect.h"

// The numbers are those of the system's list styles; bit 0 is set for report and list views.
enum class ListViewType : int { kIcon = 0, kReport = 1, kSmallIcon = 2, kList = 3 };

struct ListMetrics {
  int rowHeight = 18;         // a line of report, list and small-icon views
  int headerHeight = 22;      // the header above the report rows
  int iconCell = 76;          // the square cell of the icon view
  int listColumnWidth = 160;  // the width of an item in list and small-icon views
  int horizontalLine = 16;    // pixels of one sideways line
};

// The baseline of the column titles in a header of that height, centred (CentredTextBaseline)
// above the header picture's one-row rule at its bottom.
int HeaderTitleBaseline(int headerHeight, int emHeight);

// One scroll bar's numbers, as a system scroll bar keeps them.
struct ScrollAxis {
  int position = 0;
  int minimum = 0;
  int maximum = -1;  // minimum - 1 for nothing to scroll
  int page = 0;
  int Range() const { return maximum - minimum + 1; }
  // The largest position that still fills a page.
  int Limit() const { return Range() > page ? Range() - page : 0; }
  bool operator==(const ScrollAxis&) const = default;
};

enum class ListNav { kUp, kDown, kLeft, kRight, kPageUp, kPageDown, kHome, kEnd };

class ListLayout {
 public:
  // contentWidth: the sum of the report columns' widths; client: the list window's client size
  // (the header included); scrollX in pixels; scrollY in rows (report) or pixels (icon views).
  ListLayout(ListViewType view, const ListMetrics& metrics, int rowCount, int contentWidth, PixelSize client,
             int scrollX, int scrollY);

  ListViewType View() const { return view_; }
  const ListMetrics& Metrics() const { return metrics_; }
  // Positions clamped to 0..limit.
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  ScrollAxis Horizontal() const;
  ScrollAxis Vertical() const;
  // Units of one line (the arrow of a bar) for each axis.
  int HorizontalLine() const;
  int VerticalLine() const;

  // The header (report view only; empty otherwise) and the area of the rows below it.
  PixelRect HeaderRect() const;
  PixelRect RowsArea() const;
  // Rows [first, end) that show at least partly.
  std::pair<int, int> VisibleRows() const;
  // The rectangle of a row in client coordinates (a report row spans the columns).
  PixelRect ItemRect(int row) const;
  // The row under the point, -1 for none.
  int HitTest(PixelPoint point) const;
  // The row a navigation key leads to from `from` (-1: no focus yet: the first row); `from`
  // itself where the key leads nowhere.
  int Navigate(int from, ListNav nav) const;
  // Scroll positions that show the row whole, starting from the current ones.
  std::pair<int, int> PositionsShowing(int row) const;

  // Items per line of the icon views, lines per column of the list view.
  int ItemsPerLine() const;
  int LinesPerColumn() const;

 private:
  int RowsAreaHeight() const;
  int ContentHeight() const;  // pixels, icon views
  int ContentWidthOf() const;
  int ClampX(int x) const;
  int ClampY(int y) const;

  ListViewType view_;
  ListMetrics metrics_;
  int rows_;
  int contentWidth_;
  PixelSize client_;
  int scrollX_ = 0;
  int scrollY_ = 0;
};

// Where a list's own bars stand, outside the list: the vertical bar at its right edge (lower by
// the header height in report and list views), the horizontal bar under it, as wide as the list.
struct ListBarRects {
  PixelRect vertical;
  PixelRect horizontal;
};
ListBarRects PlaceListScrollBars(const PixelRect& list, ListViewType view, int headerHeight, int verticalBarWidth,
                                 int horizontalBarHeight);

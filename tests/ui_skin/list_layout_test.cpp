#include "ui/skin/core/list_layout.h"

#include <gtest/gtest.h>

namespace {

ListMetrics Metrics() {
  ListMetrics m;
  m.rowHeight = 20;
  m.headerHeight = 22;
  m.iconCell = 76;
  m.listColumnWidth = 100;
  m.horizontalLine = 16;
  return m;
}

// The numbers each view reports to its bars, for 100 rows in a 400 x 222 client (200 pixels of
// rows under a report header).
TEST(ListLayoutTest, ScrollAxesOfEachView) {
  const struct {
    ListViewType view;
    ScrollAxis vertical;
    ScrollAxis horizontal;
  } cases[] = {
      // 10 whole rows show: positions 0..90; 600 pixels of columns in 400.
      {ListViewType::kReport, {0, 0, 99, 10}, {0, 0, 599, 400}},
      // 11 rows per column of 100 pixels, 10 columns: sideways only.
      {ListViewType::kList, {0, 0, -1, 0}, {0, 0, 999, 400}},
      // 4 cells of 100 per line, 25 lines of 20 pixels.
      {ListViewType::kSmallIcon, {0, 0, 499, 222}, {0, 0, -1, 400}},
      // 5 cells of 76 per line, 20 lines of 76 pixels.
      {ListViewType::kIcon, {0, 0, 1519, 222}, {0, 0, -1, 400}},
  };
  for (const auto& c : cases) {
    const ListLayout layout(c.view, Metrics(), 100, 600, {400, 222}, 0, 0);
    EXPECT_EQ(layout.Vertical(), c.vertical) << static_cast<int>(c.view);
    EXPECT_EQ(layout.Horizontal(), c.horizontal) << static_cast<int>(c.view);
  }
  // Positions are held to 0..limit; a list that holds less than a page cannot scroll.
  EXPECT_EQ(ListLayout(ListViewType::kReport, Metrics(), 100, 600, {400, 222}, 500, 95).ScrollY(), 90);
  EXPECT_EQ(ListLayout(ListViewType::kReport, Metrics(), 100, 600, {400, 222}, 500, 95).ScrollX(), 200);
  EXPECT_EQ(ListLayout(ListViewType::kReport, Metrics(), 5, 300, {400, 222}, 10, 3).Vertical().Limit(), 0);
  EXPECT_EQ(ListLayout(ListViewType::kReport, Metrics(), 5, 300, {400, 222}, 10, 3).ScrollY(), 0);
  EXPECT_EQ(ListLayout(ListViewType::kReport, Metrics(), 0, 0, {0, 0}, 0, 0).Vertical().Range(), 0);
}

TEST(ListLayoutTest, HitTestsAndRowRectangles) {
  const ListLayout report(ListViewType::kReport, Metrics(), 100, 300, {400, 222}, 0, 5);
  EXPECT_EQ(report.ItemRect(5), (PixelRect{0, 22, 300, 42}));
  EXPECT_EQ(ListLayout(ListViewType::kReport, Metrics(), 100, 600, {400, 222}, 16, 5).ItemRect(6),
            (PixelRect{-16, 42, 584, 62}));
  EXPECT_EQ(report.HitTest({10, 10}), -1);  // the header
  EXPECT_EQ(report.HitTest({10, 22}), 5);
  EXPECT_EQ(report.HitTest({10, 61}), 6);
  EXPECT_EQ(report.HitTest({310, 30}), -1);  // right of the last column
  EXPECT_EQ(report.VisibleRows(), (std::pair<int, int>{5, 15}));

  // Seven icons, five to a line, scrolled down by 40 pixels.
  const ListLayout icons(ListViewType::kIcon, Metrics(), 7, 0, {400, 100}, 0, 40);
  EXPECT_EQ(icons.ItemRect(6), (PixelRect{76, 36, 152, 112}));
  EXPECT_EQ(icons.HitTest({80, 40}), 6);
  EXPECT_EQ(icons.HitTest({390, 40}), -1);  // right of the fifth cell
  EXPECT_EQ(icons.HitTest({240, 95}), -1);  // past the last icon
  EXPECT_EQ(icons.VisibleRows(), (std::pair<int, int>{0, 7}));

  const ListLayout list(ListViewType::kList, Metrics(), 30, 0, {250, 100}, 100, 0);
  EXPECT_EQ(list.ItemRect(5), (PixelRect{0, 0, 100, 20}));  // column 1, line 0 (5 per column)
  EXPECT_EQ(list.HitTest({150, 45}), 12);
  EXPECT_EQ(list.VisibleRows(), (std::pair<int, int>{5, 20}));
}

TEST(ListLayoutTest, NavigationKeys) {
  // Report: rows 20..29 show; page down goes to the last row shown, then a page further.
  const ListLayout report(ListViewType::kReport, Metrics(), 100, 300, {400, 222}, 0, 20);
  const struct {
    int from;
    ListNav key;
    int to;
  } reportCases[] = {
      {-1, ListNav::kDown, 0},      {0, ListNav::kUp, 0},         {5, ListNav::kDown, 6},
      {99, ListNav::kDown, 99},     {22, ListNav::kPageDown, 29}, {29, ListNav::kPageDown, 39},
      {95, ListNav::kPageDown, 99}, {25, ListNav::kPageUp, 20},   {20, ListNav::kPageUp, 10},
      {3, ListNav::kPageUp, 0},     {50, ListNav::kHome, 0},      {5, ListNav::kEnd, 99},
      {7, ListNav::kLeft, 7},
  };
  for (const auto& c : reportCases) EXPECT_EQ(report.Navigate(c.from, c.key), c.to) << c.from;

  // Icons, five to a line.
  const ListLayout icons(ListViewType::kIcon, Metrics(), 12, 0, {400, 222}, 0, 0);
  EXPECT_EQ(icons.Navigate(6, ListNav::kUp), 1);
  EXPECT_EQ(icons.Navigate(8, ListNav::kDown), 8);  // nothing below
  EXPECT_EQ(icons.Navigate(6, ListNav::kRight), 7);
  EXPECT_EQ(icons.Navigate(0, ListNav::kLeft), 0);
  // List view: five to a column, the sideways keys move by a column.
  const ListLayout list(ListViewType::kList, Metrics(), 30, 0, {250, 100}, 0, 0);
  EXPECT_EQ(list.Navigate(7, ListNav::kRight), 12);
  EXPECT_EQ(list.Navigate(3, ListNav::kLeft), 3);
  EXPECT_EQ(ListLayout(ListViewType::kReport, Metrics(), 0, 0, {400, 222}, 0, 0).Navigate(0, ListNav::kDown), -1);
}

TEST(ListLayoutTest, ScrollingToShowARow) {
  const ListLayout report(ListViewType::kReport, Metrics(), 100, 300, {400, 222}, 0, 20);
  EXPECT_EQ(report.PositionsShowing(25).second, 20);
  EXPECT_EQ(report.PositionsShowing(35).second, 26);
  EXPECT_EQ(report.PositionsShowing(3).second, 3);
  const ListLayout list(ListViewType::kList, Metrics(), 30, 0, {250, 100}, 0, 0);
  EXPECT_EQ(list.PositionsShowing(17).first, 150);  // column 3 ends at 400
}

TEST(ListLayoutTest, TheBarsStandOutsideTheListAndTheVerticalOneBelowTheHeaderInReportAndListViews) {
  const PixelRect list{10, 20, 310, 220};
  const struct {
    ListViewType view;
    int verticalTop;
  } cases[] = {{ListViewType::kReport, 42},
               {ListViewType::kList, 42},
               {ListViewType::kSmallIcon, 20},
               {ListViewType::kIcon, 20}};
  for (const auto& c : cases) {
    const ListBarRects bars = PlaceListScrollBars(list, c.view, 22, 16, 16);
    EXPECT_EQ(bars.vertical, (PixelRect{310, c.verticalTop, 326, 220})) << static_cast<int>(c.view);
    EXPECT_EQ(bars.horizontal, (PixelRect{10, 220, 310, 236}));
  }
}

}  // namespace

// Column titles stand in the middle of the header above its bottom rule: the em box of the line
// less than a pixel higher rather than lower, never over the rule, for the list's header and
// taller ones.
TEST(ListLayoutTest, HeaderTitlesAreCentredAboveTheRule) {
  const struct {
    int header;
    int em;
  } cases[] = {{22, 14}, {22, 12}, {30, 14}, {17, 14}};
  for (const auto& c : cases) {
    const int baseline = HeaderTitleBaseline(c.header, c.em);
    const double emTop = baseline - 0.88 * c.em;
    const double emBottom = baseline + 0.12 * c.em;
    const double raised = (c.header - 1) / 2.0 - (emTop + emBottom) / 2;
    EXPECT_GE(raised, 0.0) << c.header << "/" << c.em;
    EXPECT_LT(raised, 1.0) << c.header << "/" << c.em;
    EXPECT_LE(emBottom, c.header - 1) << c.header << "/" << c.em;
  }
}

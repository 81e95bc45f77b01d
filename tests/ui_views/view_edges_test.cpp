// The zones along the main window's edges where the top pane, the left view and the bottom bar
// start a resize.

#include "ui/views/core/view_edges.h"

#include <gtest/gtest.h>

namespace {

struct ZoneCase {
  PixelPoint point;
  ResizeZone zone;
};

TEST(ViewEdgesTest, TopPaneZones) {
  const PixelRect w{100, 100, 900, 700};
  const ZoneCase cases[] = {
      {{105, 103}, ResizeZone::TopLeft},  {{113, 106}, ResizeZone::TopLeft},  {{114, 103}, ResizeZone::Top},
      {{895, 103}, ResizeZone::TopRight}, {{887, 103}, ResizeZone::TopRight}, {{886, 103}, ResizeZone::Top},
      {{886, 107}, ResizeZone::None},     {{500, 94}, ResizeZone::Top},       {{500, 106}, ResizeZone::Top},
      {{500, 93}, ResizeZone::None},      {{100, 103}, ResizeZone::Left},  // not strictly inside: the left edge
      {{94, 300}, ResizeZone::Left},      {{106, 300}, ResizeZone::Left},     {{893, 300}, ResizeZone::None},
      {{894, 300}, ResizeZone::Right},    {{906, 300}, ResizeZone::Right},    {{500, 300}, ResizeZone::None},
      {{95, 700}, ResizeZone::None},  // below the window
  };
  for (const ZoneCase& c : cases) EXPECT_EQ(TopPaneZone(c.point, w), c.zone) << c.point.x << "," << c.point.y;
}

TEST(ViewEdgesTest, BottomBarZones) {
  const PixelRect r{0, -700, 1000, 21};  // the main window in the bar's coordinates
  const ZoneCase cases[] = {
      {{10, 18}, ResizeZone::BottomLeft},  // left + 10, bottom - 3
      {{20, 18}, ResizeZone::Bottom},      // left + 20, bottom - 3
      {{13, 15}, ResizeZone::BottomLeft}, {{990, 18}, ResizeZone::BottomRight}, {{987, 18}, ResizeZone::BottomRight},
      {{986, 18}, ResizeZone::Bottom},    {{500, 14}, ResizeZone::None},        {{500, 15}, ResizeZone::Bottom},
      {{3, 5}, ResizeZone::Left},         {{996, 5}, ResizeZone::Right},        {{500, 5}, ResizeZone::None},
      {{0, 18}, ResizeZone::Left},  // x on the edge: no corner
  };
  for (const ZoneCase& c : cases) EXPECT_EQ(BottomBarZone(c.point, r), c.zone) << c.point.x << "," << c.point.y;
}

TEST(ViewEdgesTest, LeftViewEdge) {
  const PixelRect window{-4, -108, 1148, 712};  // in the left view's coordinates
  EXPECT_TRUE(LeftViewPressResizes({0, 100}, window));
  EXPECT_TRUE(LeftViewPressResizes({2, 100}, window));
  EXPECT_FALSE(LeftViewPressResizes({3, 100}, window));  // 7 from the edge
  EXPECT_FALSE(LeftViewPressResizes({0, 712}, window));
  const PixelRect view{0, 0, 170, 500};
  EXPECT_TRUE(LeftViewShowsSizingCursor({7, 0}, view));  // ends included
  EXPECT_TRUE(LeftViewShowsSizingCursor({0, 500}, view));
  EXPECT_FALSE(LeftViewShowsSizingCursor({8, 100}, view));
  EXPECT_FALSE(LeftViewShowsSizingCursor({3, 501}, view));
}

}  // namespace

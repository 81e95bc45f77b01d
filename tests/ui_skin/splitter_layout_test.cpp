#include "ui/skin/core/splitter_layout.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(SplitterLayoutTest, GapBetweenPanes) {
  const struct {
    bool thin;
    int gapWidth;
    int gap;
  } cases[] = {{false, 2, 2}, {false, 6, 6}, {false, 4, 4}, {true, 6, 1}, {true, 2, 1}};
  for (const auto& c : cases) EXPECT_EQ(SplitterGap(c.thin, c.gapWidth), c.gap) << c.thin << c.gapWidth;
}

TEST(SplitterLayoutTest, PanesTakeTheirIdealSizesAndTheLastTheRest) {
  const std::vector<SplitterPane> three = {{108, 0}, {300, 0}, {0, 0}};
  EXPECT_EQ(LayOutPanes(600, 1, three), (std::vector<PaneExtent>{{0, 108}, {109, 300}, {410, 190}}));
  // Too little room: the earlier panes give way, sizes never fall below 0.
  EXPECT_EQ(LayOutPanes(200, 1, three), (std::vector<PaneExtent>{{0, 108}, {109, 90}, {200, 0}}));
  EXPECT_EQ(LayOutPanes(50, 6, {{170, 0}, {0, 0}}), (std::vector<PaneExtent>{{0, 44}, {50, 0}}));
  EXPECT_EQ(LayOutPanes(0, 2, {{10, 0}}), (std::vector<PaneExtent>{{0, 0}}));
}

TEST(SplitterLayoutTest, DraggingABar) {
  std::vector<SplitterPane> panes = {{170, 30}, {0, 50}};
  std::vector<PaneExtent> extents = LayOutPanes(500, 6, panes);
  EXPECT_EQ(SplitterBarAt(170, extents, 6), 0);
  EXPECT_EQ(SplitterBarAt(175, extents, 6), 0);
  EXPECT_EQ(SplitterBarAt(176, extents, 6), -1);
  EXPECT_EQ(SplitterBarAt(169, extents, 6), -1);
  DragSplitterBar(panes, extents, 0, 250);
  EXPECT_EQ(panes[0].ideal, 250);
  DragSplitterBar(panes, extents, 0, 10);  // not below the pane's minimum
  EXPECT_EQ(panes[0].ideal, 30);
  DragSplitterBar(panes, extents, 0, 490);  // the last pane keeps its minimum
  EXPECT_EQ(panes[0].ideal, 500 - 6 - 50);
  // A middle pane gives up what the pane before it gains.
  std::vector<SplitterPane> three = {{100, 10}, {200, 10}, {0, 10}};
  extents = LayOutPanes(600, 1, three);
  DragSplitterBar(three, extents, 0, 150);
  EXPECT_EQ(three[0].ideal, 150);
  EXPECT_EQ(three[1].ideal, 150);
}

}  // namespace

// The main window's layout rules: the top row, the middle row and the right view follow the
// client height; the left column keeps its width (170 when it had none); hiding and showing the
// panes, also across later resizes; the sizes a pane call leaves alone.

#include <optional>

#include <gtest/gtest.h>

#include "ui/views/core/frame_layout.h"

namespace {

TEST(FrameLayoutTest, AResizeSetsTheRowsFromTheClientHeightAndKeepsTheLeftWidth) {
  struct Case {
    PixelRect client;
    int currentLeft;
    std::optional<FramePaneSizes> sizes;
  };
  const Case cases[] = {
      {{0, 0, 1152, 819}, 0, FramePaneSizes{108, 688, 170, 538}},
      {{0, 0, 1152, 819}, 240, FramePaneSizes{108, 688, 240, 538}},  // the user dragged it
      {{0, 0, 1280, 1000}, 170, FramePaneSizes{108, 869, 170, 719}},
      {{0, 0, 400, 200}, 170, FramePaneSizes{108, 69, 170, 0}},  // no room for the right view
      {{0, 0, 1152, 0}, 170, std::nullopt},                      // minimised
      {{-1, 0, 1152, 819}, 170, std::nullopt},
      {{0, 0, 1152, -5}, 170, std::nullopt},
  };
  for (const Case& c : cases) {
    FrameLayout layout;
    EXPECT_EQ(layout.Resize(c.client, c.currentLeft), c.sizes) << c.client.right << "x" << c.client.bottom;
  }
}

TEST(FrameLayoutTest, PanesHiddenOrShownStaySoAcrossResizes) {
  FrameLayout layout;
  ASSERT_TRUE(layout.Resize({0, 0, 1152, 819}, 0));

  // Hidden, the left column is one pixel wide and a resize keeps it so.
  EXPECT_EQ(layout.ShowLeftPane(false, 170), 1);
  EXPECT_FALSE(layout.LeftPaneShown());
  EXPECT_EQ(layout.Resize({0, 0, 1200, 900}, 1)->leftColumn, 1);
  // Shown, it comes back at 170, not at the width before hiding; already 170 changes nothing.
  layout.ShowLeftPane(false, 240);
  EXPECT_EQ(layout.ShowLeftPane(true, 1), 170);
  EXPECT_EQ(layout.ShowLeftPane(true, 170), std::nullopt);
  EXPECT_TRUE(layout.LeftPaneShown());

  // Hidden, the download view gets no room: the right view takes the whole client bottom, also
  // after a resize; shown again, client bottom - 281.
  EXPECT_EQ(layout.ShowDownloadPane(false, 900, 619), 900);
  EXPECT_FALSE(layout.DownloadPaneShown());
  EXPECT_EQ(layout.Resize({0, 0, 1200, 950}, 170)->rightRow, 950);
  EXPECT_EQ(layout.ShowDownloadPane(true, 950, 950), 669);
  EXPECT_EQ(layout.ShowDownloadPane(true, 950, 669), std::nullopt);
  EXPECT_EQ(layout.Resize({0, 0, 1200, 1000}, 170)->rightRow, 719);
  // Without a client height only the choice is remembered.
  EXPECT_EQ(layout.ShowDownloadPane(false, 0, 719), std::nullopt);
  EXPECT_FALSE(layout.DownloadPaneShown());
}

TEST(FrameLayoutTest, SetPaneSizesKeepsWhatIsNegativeAndNothingWithoutAHeight) {
  FrameLayout layout;
  FrameLayout::PaneChange change = layout.SetPaneSizes(200, -1, 819);
  EXPECT_EQ(change.leftColumn, 200);
  EXPECT_EQ(change.rightRow, std::nullopt);
  change = layout.SetPaneSizes(-1, 300, 819);
  EXPECT_EQ(change.leftColumn, std::nullopt);
  EXPECT_EQ(change.rightRow, 300);
  EXPECT_EQ(layout.LeftWidth(), 200);
  EXPECT_EQ(layout.RightHeight(), 300);
  change = layout.SetPaneSizes(100, 100, 0);
  EXPECT_EQ(change.leftColumn, std::nullopt);
  EXPECT_EQ(change.rightRow, std::nullopt);
}

}  // namespace

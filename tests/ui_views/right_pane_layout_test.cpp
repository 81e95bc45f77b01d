/*
 * Checks where the right pane puts its page, buttons and edge picture, and which points near its
 * right edge show the sizing cursor or start resizing. The zones are tested on both sides of each
 * limit, so a shift of one pixel fails.
 */
#include "ui/views/core/right_pane_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(RightPaneLayoutTest, PartsOfThePane) {
  // A pane 800 x 500 in a main window whose client is 700 high; the right picture is 4 wide.
  const RightPaneRects rects = LayOutRightPane(800, 500, 4, 700, {6, 48}, {48, 6});
  EXPECT_EQ(rects.page, (PixelRect{6, 0, 6 + 783, 494}));
  EXPECT_EQ(rects.showLeft, (PixelRect{0, 272, 6, 320}));  // (700 - 108 - 48) / 2
  EXPECT_EQ(rects.showDownload, (PixelRect{376, 494, 424, 500}));
  EXPECT_EQ(RightEdgePicture(800, 500, 4), (PixelRect{792, 0, 796, 500}));
  // Odd sizes round down.
  EXPECT_EQ(LayOutRightPane(801, 500, 4, 701, {6, 48}, {48, 6}).showLeft.top, 272);
  EXPECT_EQ(LayOutRightPane(801, 500, 4, 701, {6, 48}, {48, 6}).showDownload.left, 376);
}

TEST(RightPaneLayoutTest, RightEdgeZones) {
  const PixelRect pane{100, 200, 900, 700};
  // With the right edge at 900 the cursor shows from 888 to 907, and the top and bottom rows
  // count.
  const struct {
    PixelPoint point;
    bool cursor;
  } cursors[] = {
      {{888, 300}, true}, {{887, 300}, false}, {{907, 300}, true},  {{908, 300}, false},
      {{900, 200}, true}, {{900, 700}, true},  {{900, 199}, false}, {{900, 701}, false},
  };
  for (const auto& c : cursors)
    EXPECT_EQ(RightPaneShowsSizingCursor(c.point, pane), c.cursor) << c.point.x << "," << c.point.y;

  // Pressing has a narrower zone, 894 to 906, and leaves out the rows 100 and 800 themselves.
  const PixelRect window{50, 100, 900, 800};
  const struct {
    PixelPoint point;
    bool press;
  } presses[] = {
      {{894, 300}, true}, {{893, 300}, false}, {{906, 300}, true}, {{907, 300}, false},
      {{900, 101}, true}, {{900, 100}, false}, {{900, 799}, true}, {{900, 800}, false},
  };
  for (const auto& c : presses)
    EXPECT_EQ(RightPanePressResizes(c.point, window), c.press) << c.point.x << "," << c.point.y;
}

}  // namespace

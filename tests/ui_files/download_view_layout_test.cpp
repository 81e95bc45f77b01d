// The download view's parts: the list beside the pane button and the skin's right strip, the
// pane button level with the main window's middle below its top band (hidden when that lies
// below the view), and inside the list's window the list over the totals strip.

#include <gtest/gtest.h>

#include "ui/files/core/download_view_layout.h"

namespace {

TEST(DownloadViewLayoutTest, TheListTheButtonAndTheStrip) {
  // A view of 800 x 200 under a main window of 700 client rows; a 6 x 48 button, a 4-pixel strip.
  const DownloadViewLayout layout = LayOutDownloadView({800, 200}, 700, {6, 48}, 4);
  EXPECT_EQ(layout.list, PixelRect::FromSize(6, 0, 800 - 4 - 6 - 4, 208));
  EXPECT_EQ(layout.rightStrip, PixelRect::FromSize(796, 0, 4, 200));
  // bottom = 200 - (700 - 48 - 108) / 2 + 12 = -60: below the view's top, so hidden.
  EXPECT_FALSE(layout.buttonShown);

  // A taller view: bottom = 600 - 272 + 12 = 340.
  const DownloadViewLayout tall = LayOutDownloadView({800, 600}, 700, {6, 48}, 4);
  ASSERT_TRUE(tall.buttonShown);
  EXPECT_EQ(tall.button, (PixelRect{0, 292, 6, 340}));
  // A bottom above the picture's height puts the top at 0.
  // bottom = 300 - (760 - 48 - 108) / 2 + 12 = 10.
  const DownloadViewLayout low = LayOutDownloadView({800, 300}, 760, {6, 48}, 4);
  ASSERT_TRUE(low.buttonShown);
  EXPECT_EQ(low.button, (PixelRect{0, 0, 6, 10}));
}

TEST(DownloadViewLayoutTest, TheListOverItsTotalsStrip) {
  const DownloadListLayout layout = LayOutDownloadList({700, 208}, 15, 15);
  EXPECT_EQ(layout.list, PixelRect::FromSize(6, 4, 700 - 15 - 12, 208 - 15 - 32));
  const PixelRect texts[] = {PixelRect::FromSize(10, 184, 170, 15), PixelRect::FromSize(180, 184, 140, 15),
                             PixelRect::FromSize(320, 184, 170, 15), PixelRect::FromSize(490, 184, 150, 15)};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(layout.texts[i], texts[i]) << i;
}

}  // namespace

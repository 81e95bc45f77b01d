// Where a dialog opens: centred over the program window it belongs to, kept on the screen.

#include "ui/core/pixel_rect.h"

#include <gtest/gtest.h>

namespace {

TEST(CentredOverTest, ADialogStandsOverItsOwnersMiddleAndStaysOnTheScreen) {
  const PixelRect screen = PixelRect::FromSize(0, 0, 2560, 1024);
  struct Case {
    const char* what;
    PixelRect owner;
    PixelSize dialog;
    PixelPoint at;
  };
  const Case cases[] = {
      // Two programs side by side: each one's dialog over its own half, not over the seam.
      {"owner on the left half", PixelRect::FromSize(0, 0, 1280, 1024), {400, 300}, {440, 362}},
      {"owner on the right half", PixelRect::FromSize(1280, 0, 1280, 1024), {400, 300}, {1720, 362}},
      {"no owner: the screen's middle", PixelRect{}, {400, 300}, {1080, 362}},
      {"owner entirely off the screen", PixelRect::FromSize(3000, 0, 800, 600), {400, 300}, {1080, 362}},
      // An owner half off the screen: the dialog is pushed back inside at the right edge.
      {"owner past the right edge", PixelRect::FromSize(2300, 100, 800, 600), {400, 300}, {2160, 250}},
      {"owner above the top edge", PixelRect::FromSize(100, -500, 800, 600), {400, 300}, {300, 0}},
      // Larger than the screen: its top left corner stays on it, so its caption can be reached.
      {"dialog larger than the screen", PixelRect::FromSize(0, 0, 1280, 1024), {3000, 1200}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredOver(c.owner, c.dialog.width, c.dialog.height, screen), c.at) << c.what;
  }
  // A screen whose usable area does not start at 0 (a panel at the top).
  EXPECT_EQ(CentredOver(PixelRect::FromSize(0, 0, 400, 200), 300, 300, PixelRect::FromSize(0, 30, 1280, 994)),
            (PixelPoint{50, 30}));
}

}  // namespace

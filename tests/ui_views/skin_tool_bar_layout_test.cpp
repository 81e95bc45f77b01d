// The skinned toolbar's layout and hit tests.

#include "ui/views/core/skin_tool_bar_layout.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

// With 40-pixel buttons each left edge lies 44 past the one before, so eight buttons and seven
// gaps make 348, and button 2 starts at 88.
TEST(SkinToolBarLayout, ButtonsStandFourPixelsApartWithTheirLabelsBelow) {
  const PixelSize button{40, 40};
  EXPECT_EQ(ToolBarPreferredSize(button), (PixelSize{8 * 40 + 28, 58}));
  EXPECT_EQ(ToolBarButtonRect(2, button), PixelRect::FromSize(88, 0, 40, 40));
  EXPECT_EQ(ToolBarLabelRect(2, button), (PixelRect{88, 42, 128, 58}));
  struct Case {
    PixelPoint point;
    int hover;
    int press;
  };
  // Hover takes only the button's square, while a press also takes its label: (50, 45) gives -1
  // for hover but 1 for press. Right and bottom edges lie outside, so x 348 and y 58 hit nothing.
  const Case cases[] = {
      {{0, 0}, 0, 0},    {{39, 39}, 0, 0},   {{40, 10}, -1, -1}, {{43, 10}, -1, -1}, {{44, 10}, 1, 1},
      {{50, 45}, -1, 1}, {{50, 58}, -1, -1}, {{331, 5}, 7, 7},   {{348, 5}, -1, -1}, {{-1, 5}, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToolBarHoverHit(c.point, button), c.hover) << c.point.x << "," << c.point.y;
    EXPECT_EQ(ToolBarPressHit(c.point, button, 58), c.press) << c.point.x << "," << c.point.y;
  }
  // Button 6 starts at 6 * 44 = 264, and the menu opens two pixels below the bar's 58.
  EXPECT_EQ(ToolBarMenuPoint(6, button, 58), (PixelPoint{264, 60}));
  EXPECT_EQ(GetToolBarButton(6).action, ToolBarAction::SettingsMenu);
  EXPECT_STREQ(GetToolBarButton(1).name, "personal");
  EXPECT_EQ(GetToolBarButton(1).label, GBK("搜索"));
}

}  // namespace

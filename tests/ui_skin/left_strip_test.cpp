/*
 * Calls LeftStrip and RectTips directly with points in pixels, so no window is needed. Button
 * places, hit tests and the bar rectangle are read from a strip of four stacked buttons. Hover and
 * press tests then change that strip step by step, so each expectation there depends on the calls
 * before it.
 */
#include "ui/skin/core/left_strip.h"

#include <gtest/gtest.h>

namespace {

// The left view's strip: right edge 32, top 0, four buttons of 32 x 40.
LeftStrip Strip() {
  LeftStrip strip;
  // The position comes first: AddButton answers -1 on a strip without one.
  strip.SetPosition(32, 0);
  for (int i = 0; i < 4; ++i) strip.AddButton(32, 40);
  return strip;
}

TEST(LeftStripTest, ButtonsHangUnderEachOtherWithEveryEdgeInside) {
  const LeftStrip strip = Strip();
  EXPECT_EQ(strip.Button(2).Rect(), (PixelRect{0, 80, 32, 120}));
  // y 120 is the bottom edge of button 2 and the top edge of button 3, so both claim it; the strip
  // answers the lower index.
  EXPECT_TRUE(strip.Button(2).HitTest({32, 120}));
  EXPECT_TRUE(strip.Button(3).HitTest({32, 120}));
  EXPECT_EQ(strip.HitTest({32, 120}), 2);
  EXPECT_EQ(strip.HitTest({32, 80}), 1);
  EXPECT_EQ(strip.HitTest({33, 80}), -1);
  PixelRect bar;
  EXPECT_TRUE(strip.GetBarRect(bar));
  EXPECT_EQ(bar, (PixelRect{0, 0, 32, 160}));
}

TEST(LeftStripTest, AddingNeedsAPositionAndAFreeSlot) {
  LeftStrip strip;
  EXPECT_EQ(strip.AddButton(32, 40), -1);
  PixelRect untouched{1, 2, 3, 4};
  EXPECT_FALSE(strip.GetBarRect(untouched));
  EXPECT_EQ(untouched, (PixelRect{1, 2, 3, 4}));
  strip.SetPosition(32, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(strip.AddButton(32, 40), i);
  EXPECT_EQ(strip.AddButton(32, 40), -1);
  // Reset empties the slots but keeps the position, so the next AddButton succeeds with index 0.
  strip.Reset();
  EXPECT_EQ(strip.Count(), 0);
  EXPECT_EQ(strip.AddButton(32, 40), 0);
}

TEST(LeftStripTest, HoverAndPress) {
  LeftStrip strip = Strip();
  EXPECT_TRUE(strip.OnMouseDown({10, 50}));  // selects button 1
  EXPECT_EQ(strip.GetSelected(), 1);
  EXPECT_FALSE(strip.OnMouseDown({10, 60}));  // the selected button again: no change
  EXPECT_FALSE(strip.UpdateHover({10, 60}));  // the selected button gets no hover look
  EXPECT_TRUE(strip.UpdateHover({10, 100}));
  EXPECT_EQ(strip.Button(2).state, 1);
  EXPECT_TRUE(strip.UpdateHover({100, 100}));
  EXPECT_EQ(strip.Button(2).state, 0);
  // A press outside every button unselects; the selected index keeps its value.
  EXPECT_TRUE(strip.OnMouseDown({100, 100}));
  EXPECT_EQ(strip.Button(1).state, 0);
  EXPECT_EQ(strip.GetSelected(), 1);
  strip.SetSelected(3);
  EXPECT_EQ(strip.Button(3).state, 2);
}

TEST(LeftStripTest, RectangleTooltipsKeepTheirFirstText) {
  RectTips tips;
  tips.Add(0, {0, 0, 32, 40}, "friends");
  tips.Add(1, {0, 40, 32, 80}, "share");
  // The repeated id 0 changes neither text nor rectangle: {40, 5} would lie inside 64 x 64 but
  // still finds nothing.
  tips.Add(0, {0, 0, 64, 64}, "again");
  ASSERT_NE(tips.TextAt({5, 5}), nullptr);
  EXPECT_EQ(*tips.TextAt({5, 5}), "friends");
  EXPECT_EQ(*tips.TextAt({5, 40}), "share");
  EXPECT_EQ(tips.TextAt({40, 5}), nullptr);
}

}  // namespace

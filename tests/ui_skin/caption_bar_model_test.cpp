/*
 * Drives the caption bar's button model with plain coordinates and indexes. MouseOver and Release
 * report which buttons changed, Release also names the action to carry out, and Leave clears
 * everything. An action comes only from a Press and a Release on the same button.
 */
#include "ui/skin/core/caption_bar_model.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using Action = CaptionBarModel::Action;

// The dialogs' bar: 78 x 24 with 22-pixel buttons; M = (78 - 66 - 4) / 2 = 4.
TEST(CaptionBarModelTest, OneOrThreeButtonsOnTheBar) {
  CaptionBarModel bar({78, 24}, 22);
  EXPECT_EQ(bar.Count(), 1);
  EXPECT_EQ(bar.FirstX(), 78 - 22 - 4);
  EXPECT_EQ(bar.ButtonRect(0), (PixelRect{52, 4, 74, 24}));
  bar.SetStyle(true, false);  // only both flags give three buttons
  EXPECT_EQ(bar.Count(), 1);
  bar.SetStyle(true, true);
  EXPECT_EQ(bar.Count(), 3);
  EXPECT_EQ(bar.FirstX(), 4);
  // Buttons start 24 pixels apart, 22 for the button and 2 for the gap: 4, 28 and 52. Right edges
  // are exclusive, so x 26 and 27 belong to no button.
  EXPECT_EQ(bar.ButtonRect(1), (PixelRect{28, 4, 50, 24}));
  EXPECT_EQ(bar.ButtonRect(2), (PixelRect{52, 4, 74, 24}));
  EXPECT_EQ(bar.ButtonAt({27, 10}), -1);  // the gap
  EXPECT_EQ(bar.ButtonAt({28, 10}), 1);
  EXPECT_EQ(bar.ButtonAt({60, 3}), -1);
}

TEST(CaptionBarModelTest, HoverPressAndReleaseGiveTheButtonsAction) {
  CaptionBarModel bar({78, 24}, 22);
  bar.SetStyle(true, true);
  EXPECT_EQ(bar.MouseOver(0), std::vector<int>({0}));
  EXPECT_EQ(bar.State(0), CaptionBarModel::kHover);
  EXPECT_TRUE(bar.MouseOver(0).empty());  // already the hover button
  // Both the button left and the one entered are reported, since both change their look.
  EXPECT_EQ(bar.MouseOver(1), std::vector<int>({0, 1}));
  EXPECT_EQ(bar.State(0), CaptionBarModel::kNormal);

  std::vector<int> changed;
  const struct {
    int button;
    Action action;
  } cases[] = {{0, Action::Minimise}, {1, Action::Maximise}, {2, Action::Close}};
  for (const auto& c : cases) {
    bar.Press(c.button);
    EXPECT_EQ(bar.State(c.button), CaptionBarModel::kPressed);
    EXPECT_TRUE(bar.MouseOver(-1).empty()) << "nothing changes while a button is pressed";
    EXPECT_EQ(bar.Release(c.button, changed), c.action);
    // The mouse is still over the button after the release, so it returns to hover, not to normal.
    EXPECT_EQ(bar.State(c.button), CaptionBarModel::kHover);
  }
  // Released elsewhere: no action, the button springs back.
  bar.Press(2);
  EXPECT_EQ(bar.Release(-1, changed), Action::None);
  EXPECT_EQ(changed, std::vector<int>({2}));
  EXPECT_EQ(bar.State(2), CaptionBarModel::kNormal);
  // Leaving resets hover and pressed.
  bar.MouseOver(1);
  bar.Press(1);
  bar.Leave();
  EXPECT_EQ(bar.State(1), CaptionBarModel::kNormal);
  EXPECT_EQ(bar.PressedIndex(), -1);
  EXPECT_EQ(bar.HoverIndex(), -1);
}

TEST(CaptionBarModelTest, TheLoneButtonClosesWhateverTheFlags) {
  CaptionBarModel bar({78, 24}, 22);
  bar.SetStyle(false, true);
  std::vector<int> changed;
  bar.Press(0);
  // Index 0 means Minimise on a bar of three, so the action depends on the layout as well as on
  // the index.
  EXPECT_EQ(bar.Release(0, changed), Action::Close);
}

}  // namespace

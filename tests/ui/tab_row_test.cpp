#include "ui/core/tab_row.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/core/list_cell_colors.h"

namespace {

TEST(TabRowTest, FontChoice) {
  const struct {
    int first;
    int second;
    int chosen;
  } heights[] = {{17, 16, 0}, {16, 17, 1}, {17, 17, 1}, {-12, -14, 0}};
  for (const auto& c : heights)
    EXPECT_EQ(ChooseTabFontByHeight(c.first, c.second), c.chosen) << c.first << "/" << c.second;
  const struct {
    int first;
    int second;
    int chosen;
  } weights[] = {{700, 400, 0}, {400, 700, 1}, {600, 600, 1}};
  for (const auto& c : weights)
    EXPECT_EQ(ChooseTabFontByWeight(c.first, c.second), c.chosen) << c.first << "/" << c.second;
}

TEST(TabRowTest, HitsCursorAndTooltips) {
  TabRow row;
  row.InsertTab(0, GBK("首页"), 30);
  row.InsertTab(1, "vorn://123/", 60);
  row.InsertTab(2, GBK("电影"), 30);
  row.SetItemSize(100, 16);
  EXPECT_EQ(row.Selected(), 0);
  EXPECT_EQ(row.ItemRect(2), (PixelRect{202, 2, 302, 18}));
  EXPECT_EQ(row.HitTest({250, 10}), 2);
  EXPECT_EQ(row.HitTest({310, 10}), -1);
  EXPECT_EQ(row.HitTest({1, 10}), -1);
  // The hand over every tab but the selected one.
  EXPECT_FALSE(row.HandCursorAt({50, 10}));
  EXPECT_TRUE(row.HandCursorAt({150, 10}));
  EXPECT_FALSE(row.HandCursorAt({400, 10}));
  EXPECT_EQ(row.TooltipAt({250, 10}), GBK("电影 (右键单击关闭)"));
  EXPECT_EQ(row.TooltipAt({400, 10}), "");
  // Without a fixed width each tab is as wide as its text and padding.
  row.SetItemSize(0, 16);
  EXPECT_EQ(row.ItemRect(1), (PixelRect{44, 2, 116, 18}));
  // Deleting a tab before the selected one keeps the selection on its tab.
  row.Select(2);
  row.DeleteTab(0);
  EXPECT_EQ(row.Selected(), 1);
}

TEST(TabRowTest, LongTitlesAreCutWithoutSplittingACharacter) {
  std::string title;
  for (int i = 0; i < 40; ++i) title += GBK("影");  // 80 bytes
  EXPECT_EQ(CutGbkText(title, 63).size(), 62u);
  EXPECT_EQ(CutGbkText("a" + title, 63).size(), 63u);
  EXPECT_EQ(CutGbkText("short", 63), "short");
}

}  // namespace

// A tab's text sits between its insets, with the em box of its line centred in the tab's room
// (under its 2-row top frame, over the page frame on its last 2 rows), less than a pixel higher
// rather than lower, and never beyond the tab: for the row's own size and taller tabs.
TEST(TabRowTest, TextIsCentredInTheTabsRoom) {
  const struct {
    PixelRect item;
    int em;
  } cases[] = {
      {{2, 2, 102, 18}, TabRow::kTextHeight},
      {{2, 2, 102, 18}, 11},
      {{0, 0, 50, 20}, 16},
      {{10, 5, 60, 35}, 13},
  };
  for (const auto& c : cases) {
    const int baseline = TabRow::TextBaseline(c.item, c.em);
    const double emTop = baseline - 0.88 * c.em;
    const double emBottom = baseline + 0.12 * c.em;
    const double roomMiddle = (c.item.top + 2 + c.item.bottom - 2) / 2.0;
    const double raised = roomMiddle - (emTop + emBottom) / 2;
    EXPECT_GE(raised, 0.0) << c.item.Height() << "/" << c.em;
    EXPECT_LT(raised, 1.0) << c.item.Height() << "/" << c.em;
    EXPECT_GE(emTop, c.item.top) << c.item.Height() << "/" << c.em;
    EXPECT_LE(emBottom, c.item.bottom) << c.item.Height() << "/" << c.em;
  }
  EXPECT_EQ(TabRow::TextRect({2, 2, 102, 18}), (PixelRect{5, 2, 101, 18}));
  // A tab narrower than its insets leaves no room, never a negative width.
  EXPECT_TRUE(TabRow::TextRect({2, 2, 4, 18}).IsEmpty());
}

// The selected tab's text reads (4.5:1 or better) on both ends of the tab's fill, white and the
// header colour, in every skin; the skins' own white does not, so it gives way. A skin whose
// selected-tab text does read keeps it.
TEST(TabRowTest, TheSelectedTabsTextReadsOnItsFill) {
  const COLORREF white = MakeColorRef(255, 255, 255);
  for (const SkinKind kind : {SkinKind::Sea, SkinKind::Olive, SkinKind::Pink}) {
    SkinColorTable colors = BuiltInSkinColors(kind);
    const COLORREF text = SelectedTabTextColor(colors);
    EXPECT_NE(text, colors[kTabSelTextColor]) << SkinName(kind);
    EXPECT_GE(ContrastRatio(text, white), 4.5) << SkinName(kind);
    EXPECT_GE(ContrastRatio(text, colors[kTabHeaderColor]), 4.5) << SkinName(kind);
    // The skin's text colour where it reads (pink), else a deeper tone of the header's hue.
    if (ContrastRatio(colors[kTextColor], colors[kTabHeaderColor]) >= 4.5) {
      EXPECT_EQ(text, colors[kTextColor]) << SkinName(kind);
    }
    const COLORREF ink = MakeColorRef(20, 24, 60);
    colors[kTabSelTextColor] = ink;
    EXPECT_EQ(SelectedTabTextColor(colors), ink) << SkinName(kind);
  }
  // A dark header that nothing reads well on at both ends: the best there is.
  SkinColorTable dark = BuiltInSkinColors(SkinKind::Sea);
  dark[kTabHeaderColor] = MakeColorRef(60, 60, 60);
  const COLORREF text = SelectedTabTextColor(dark);
  EXPECT_GE(std::min(ContrastRatio(text, white), ContrastRatio(text, dark[kTabHeaderColor])), 2.0);
}

// The bars beside a list driven through their logic with a stand-in list and a stepped clock:
// held arrows, track clicks, drags, and where releases scroll.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/skin/core/arrow_repeat.h"
#include "ui/skin/core/list_bar_logic.h"

namespace {

// A report list of `rows` rows, 10 of them to a page, 800 pixels wide in 400.
class FakeList : public ListScrollTarget {
 public:
  explicit FakeList(int rows) : rows_(rows) {}

  ScrollAxis ScrollInfo(bool vertical) const override {
    return vertical ? ScrollAxis{y, 0, rows_ - 1, 10} : ScrollAxis{x, 0, 799, 400};
  }
  int FirstRowHeight() const override { return rows_ > 0 ? 18 : 0; }
  ListViewType ViewType() const override { return ListViewType::kReport; }
  void ScrollByCode(bool vertical, ScrollCode code) override {
    const char* names[] = {"lineUp", "lineDown", "pageUp", "pageDown"};
    calls.push_back(std::string(vertical ? "v." : "h.") + names[static_cast<int>(code)]);
    const int line = vertical ? 1 : 16;
    const int page = vertical ? 10 : 400;
    int& pos = vertical ? y : x;
    const int limit = vertical ? std::max(0, rows_ - 10) : 400;
    const int delta[] = {-line, line, -page, page};
    pos = std::clamp(pos + delta[static_cast<int>(code)], 0, limit);
  }
  void ScrollByPixels(int dx, int dy) override {
    calls.push_back("pixels " + std::to_string(dx) + "," + std::to_string(dy));
    x = std::clamp(x + dx, 0, 400);
    y = std::clamp(y + dy / 18, 0, std::max(0, rows_ - 10));
  }

  int x = 0;
  int y = 0;
  std::vector<std::string> calls;

 private:
  int rows_;
};

TEST(ArrowRepeatTest, LinesDueFollowTheTimeHeld) {
  ArrowRepeat repeat;
  EXPECT_FALSE(repeat.NextDueMs());
  repeat.Press(1000);
  EXPECT_EQ(repeat.NextDueMs(), 1300);
  EXPECT_EQ(repeat.Advance(1250), 0);  // the delay ends, nothing yet
  EXPECT_EQ(repeat.Advance(1299), 0);
  EXPECT_EQ(repeat.Advance(1300), 1);
  EXPECT_EQ(repeat.NextDueMs(), 1350);
  EXPECT_EQ(repeat.Advance(1460), 3);  // a late look catches up on the ticks it missed
  EXPECT_EQ(repeat.Advance(1460), 0);
  repeat.Release();
  EXPECT_FALSE(repeat.NextDueMs());
  EXPECT_EQ(repeat.Advance(5000), 0);
}

// Press an arrow at 0, let the clock reach `holdMs` in 10 ms steps, release on the arrow: the
// lines scrolled, and nothing left to wake the bar after the release.
struct Hold {
  int holdMs;
  int lines;
};

TEST(ScrollBarLogicTest, HoldingAnArrowScrollsOnceAtReleaseAndEveryFiftyMillisecondsAfterTheFirstQuarterSecond) {
  const Hold holds[] = {{0, 1}, {100, 1}, {250, 1}, {299, 1}, {300, 2}, {349, 2}, {400, 4}, {1000, 16}};
  for (const Hold& hold : holds) {
    FakeList list(1000);
    list.y = 500;
    ListBarLogic bar(BarAxis::kVertical);
    bar.SetList(&list);
    bar.SetPieces({{16, 16}, {16, 16}, {16, 5}, {16, 5}});
    bar.SetLength(300);
    bar.UpdateThumb();
    bar.Press({5, 5}, 0);
    for (int t = 0; t <= hold.holdMs; t += 10) bar.Tick(t);
    bar.Tick(hold.holdMs);
    bar.Release({5, 5});
    EXPECT_EQ(list.y, 500 - hold.lines) << hold.holdMs;
    EXPECT_FALSE(bar.NextTickMs()) << "a timer still runs after a release at " << hold.holdMs;

    FakeList wide(10);
    ListBarLogic hbar(BarAxis::kHorizontal);
    hbar.SetList(&wide);
    hbar.SetPieces({{16, 16}, {16, 16}, {5, 16}, {5, 16}});
    hbar.SetLength(400);
    hbar.UpdateThumb();
    hbar.Press({395, 5}, 0);
    for (int t = 0; t <= hold.holdMs; t += 10) hbar.Tick(t);
    hbar.Release({395, 5});
    EXPECT_EQ(wide.x, std::min(400, 16 * hold.lines)) << hold.holdMs;
    EXPECT_FALSE(hbar.NextTickMs());
  }
}

TEST(ScrollBarLogicTest, TrackClicksPageTowardTheClick) {
  FakeList list(1000);
  list.y = 500;
  ListBarLogic bar(BarAxis::kVertical);
  bar.SetList(&list);
  bar.SetPieces({{16, 16}, {16, 16}, {16, 5}, {16, 5}});
  bar.SetLength(300);
  bar.UpdateThumb();
  const int thumb = bar.ThumbPosition();
  ASSERT_GT(bar.ThumbLength(), 0);
  bar.Press({5, thumb + 40}, 0);
  bar.Release({5, thumb + 40});
  bar.Press({5, 30}, 0);
  bar.Release({5, 30});
  EXPECT_EQ(list.calls, (std::vector<std::string>{"v.pageDown", "v.pageUp"}));

  FakeList wide(10);
  wide.x = 200;
  ListBarLogic hbar(BarAxis::kHorizontal);
  hbar.SetList(&wide);
  hbar.SetPieces({{16, 16}, {16, 16}, {5, 16}, {5, 16}});
  hbar.SetLength(400);
  hbar.UpdateThumb();
  ASSERT_EQ(hbar.ThumbLength(), 200);
  hbar.Press({hbar.ThumbPosition() + 210, 5}, 0);
  hbar.Release({hbar.ThumbPosition() + 210, 5});
  EXPECT_EQ(wide.calls, (std::vector<std::string>{"h.pageDown"}));
}

// A thumb dragged onto the far arrow and released there: the horizontal bar scrolls one more
// line, the vertical one does not (its arrow was not the one held).
TEST(ScrollBarLogicTest, ReleasingADraggedThumbOnTheArrow) {
  FakeList wide(10);
  ListBarLogic hbar(BarAxis::kHorizontal);
  hbar.SetList(&wide);
  hbar.SetPieces({{16, 16}, {16, 16}, {5, 16}, {5, 16}});
  hbar.SetLength(400);
  hbar.UpdateThumb();
  hbar.Press({hbar.ThumbPosition() + 100, 5}, 0);
  hbar.Move({250, 5});
  hbar.Move({395, 5});
  hbar.Release({395, 5});
  EXPECT_EQ(wide.calls.back(), "h.lineDown");
  EXPECT_EQ(wide.calls.front().rfind("pixels ", 0), 0u);

  FakeList list(1000);
  ListBarLogic bar(BarAxis::kVertical);
  bar.SetList(&list);
  bar.SetPieces({{16, 16}, {16, 16}, {16, 5}, {16, 5}});
  bar.SetLength(300);
  bar.UpdateThumb();
  bar.Press({5, bar.ThumbPosition() + 2}, 0);
  bar.Move({5, 150});
  bar.Move({5, 295});
  bar.Release({5, 295});
  ASSERT_FALSE(list.calls.empty());
  for (const std::string& call : list.calls) EXPECT_EQ(call.rfind("pixels ", 0), 0u) << call;
  EXPECT_EQ(list.y, 990);
  EXPECT_EQ(bar.ThumbPosition() + bar.ThumbLength(), 300 - 16);
}

// A list that cannot scroll sideways or holds less than a page: no thumbs.
TEST(ScrollBarLogicTest, ABarWithoutAThumb) {
  class Narrow : public FakeList {
   public:
    Narrow() : FakeList(5) {}
    ScrollAxis ScrollInfo(bool vertical) const override {
      return vertical ? ScrollAxis{0, 0, 4, 10} : ScrollAxis{0, 0, 299, 400};
    }
  } list;
  ListBarLogic hbar(BarAxis::kHorizontal);
  hbar.SetList(&list);
  hbar.SetPieces({{16, 16}, {16, 16}, {5, 16}, {5, 16}});
  hbar.SetLength(400);
  hbar.UpdateThumb();
  EXPECT_EQ(hbar.ThumbLength(), 0);
  EXPECT_EQ(hbar.ThumbPosition(), 16);
  // Nothing to hold: a press and a move do not drag; the release pages, which such a list ignores.
  hbar.Press({100, 5}, 0);
  hbar.Move({300, 5});
  hbar.Release({300, 5});
  EXPECT_EQ(list.calls, (std::vector<std::string>{"h.pageDown"}));
  ListBarLogic bar(BarAxis::kVertical);
  bar.SetList(&list);
  bar.SetPieces({{16, 16}, {16, 16}, {16, 5}, {16, 5}});
  bar.SetLength(300);
  bar.UpdateThumb();
  EXPECT_EQ(bar.ThumbLength(), 0);
}

}  // namespace

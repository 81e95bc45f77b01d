#include "ui/skin/core/popup_slide.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A 1280 x 1000 work area: the pop-up stands at x 1080, its top `offset` above row 1000.
constexpr PixelRect kArea{0, 0, 1280, 1000};

// The clock stepped in 10 ms steps from `from` to `to`; each move as "time:y+height", a close
// as "time:close".
std::vector<std::string> StepClock(PopupSlide& slide, int64_t from, int64_t to) {
  std::vector<std::string> seen;
  for (int64_t now = from; now <= to; now += 10) {
    for (const PopupSlide::Event& e : slide.Advance(now)) {
      if (e.kind == PopupSlide::Event::kClose) {
        seen.push_back(std::to_string(now) + ":close");
        continue;
      }
      EXPECT_EQ(e.rect.left, 1080);
      EXPECT_EQ(e.rect.Width(), 200);
      seen.push_back(std::to_string(now) + ":" + std::to_string(e.rect.top) + "+" + std::to_string(e.rect.Height()));
    }
  }
  return seen;
}

TEST(PopupSlideTest, RisesHoldsSinksAndCloses) {
  PopupSlide slide(kArea);
  slide.Start(0);
  EXPECT_EQ(slide.NextDeadline(), 1200);
  EXPECT_TRUE(StepClock(slide, 0, 1190).empty());
  // Four steps 20 ms apart to full height, the lower part below the work area while it rises.
  EXPECT_EQ(StepClock(slide, 1200, 1270),
            (std::vector<std::string>{"1200:970+120", "1220:940+120", "1240:910+120", "1260:880+120"}));
  EXPECT_EQ(slide.Offset(), 120);
  // One more tick ends the rise and starts 12 seconds of showing.
  EXPECT_TRUE(StepClock(slide, 1280, 13270).empty());
  EXPECT_EQ(slide.NextDeadline(), 13280);
  // Then it sinks into the bottom edge, shrinking, and closes on the tick after reaching 0.
  EXPECT_EQ(StepClock(slide, 13280, 13400),
            (std::vector<std::string>{"13300:910+90", "13320:940+60", "13340:970+30", "13360:1000+0", "13380:close"}));
  EXPECT_FALSE(slide.NextDeadline().has_value());
}

TEST(PopupSlideTest, ALateClockRunsEveryDueTickInOrder) {
  PopupSlide slide(kArea);
  slide.Start(0);
  const auto events = slide.Advance(100000);
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[3].rect.top, 880);
  EXPECT_EQ(events.back().kind, PopupSlide::Event::kClose);
}

TEST(PopupSlideTest, TheMouseHoldsItUntilItLosesTheFocus) {
  PopupSlide slide(kArea);
  slide.Start(0);
  StepClock(slide, 0, 1300);
  slide.MouseMoved();
  EXPECT_FALSE(slide.NextDeadline().has_value()) << "it stays up";
  EXPECT_TRUE(StepClock(slide, 1300, 60000).empty());
  slide.FocusLost(60000);
  EXPECT_EQ(slide.NextDeadline(), 62000);
  EXPECT_EQ(StepClock(slide, 60000, 62020), (std::vector<std::string>{"62020:910+90"}));
}

TEST(PopupSlideTest, FocusLossWithoutTheMouseChangesNothing) {
  PopupSlide slide(kArea);
  slide.Start(0);
  StepClock(slide, 0, 1300);
  slide.FocusLost(1300);
  EXPECT_EQ(slide.NextDeadline(), 13280);
}

TEST(PopupSlideTest, StoppedItDoesNothingMore) {
  PopupSlide slide(kArea);
  slide.Start(0);
  StepClock(slide, 0, 1220);
  slide.Stop();
  EXPECT_FALSE(slide.NextDeadline().has_value());
  EXPECT_TRUE(slide.Advance(100000).empty());
  // A new pop-up rises from 0 again.
  PopupSlide next(kArea);
  next.Start(0);
  EXPECT_EQ(StepClock(next, 0, 1200), (std::vector<std::string>{"1200:970+120"}));
}

}  // namespace

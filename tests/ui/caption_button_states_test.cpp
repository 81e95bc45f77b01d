/*
 * Checks the three caption buttons' placement, their hover and pressed states and the action a
 * release runs, then the toggle between a fitted window and its former rectangle. Each event case
 * starts from a fresh strip of fixed geometry, feeds it the events in order and compares only the
 * final states and action. The toggle test carries one state through three calls, so each
 * expectation depends on the calls before it.
 */
#include "ui/core/caption_button_states.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Background 92 wide, buttons 26 wide: offset (92 - 78 - 4) / 2 = 5; buttons at 5, 33, 61.
CaptionButtonStates Strip() {
  CaptionButtonStates s;
  s.SetGeometry(92, 26, 26);
  return s;
}

// Each x falls inside one button's span: 10 in 5 to 31, 40 in 33 to 59, 70 in 61 to 87. The last
// point lies left of and above them all.
constexpr PixelPoint kMin{10, 10};
constexpr PixelPoint kMax{40, 10};
constexpr PixelPoint kClose{70, 10};
constexpr PixelPoint kNowhere{1, 1};

TEST(CaptionButtonStatesTest, Geometry) {
  const CaptionButtonStates s = Strip();
  EXPECT_EQ(s.LeftOffset(), 5);
  EXPECT_EQ(s.ButtonRect(0), (PixelRect{5, 4, 31, 26}));
  EXPECT_EQ(s.ButtonRect(2), (PixelRect{61, 4, 87, 26}));
  // An index past the last button gives an empty rectangle.
  EXPECT_EQ(s.ButtonRect(3), PixelRect{});
}

// A sequence of mouse events and the three states after it, with the action a release ran.
TEST(CaptionButtonStatesTest, StatesAndActions) {
  struct Event {
    char kind;  // m move, p press, r release, l leave
    PixelPoint at;
  };
  const struct {
    const char* name;
    std::vector<Event> events;
    // In button order minimise, maximise, close: 0 is normal, 1 hovered, 2 pressed.
    std::vector<int> states;
    CaptionAction action;
  } cases[] = {
      {"hover", {{'m', kMax}}, {0, 1, 0}, CaptionAction::kNone},
      {"hover moves on", {{'m', kMax}, {'m', kClose}}, {0, 0, 1}, CaptionAction::kNone},
      {"hover ends between buttons", {{'m', kMax}, {'m', kNowhere}}, {0, 0, 0}, CaptionAction::kNone},
      {"close released outside does nothing",
       {{'m', kClose}, {'p', kClose}, {'r', kNowhere}},
       {0, 0, 0},
       CaptionAction::kNone},
      {"minimise pressed, released on maximise",
       {{'p', kMin}, {'m', kMax}, {'r', kMax}},
       {0, 0, 0},
       CaptionAction::kNone},
      {"no hover while a button is pressed", {{'p', kMin}, {'m', kClose}}, {2, 0, 0}, CaptionAction::kNone},
      {"a click runs the action and keeps the pressed look",
       {{'m', kClose}, {'p', kClose}, {'r', kClose}},
       {0, 0, 2},
       CaptionAction::kClose},
      {"until the mouse leaves", {{'p', kMax}, {'r', kMax}, {'m', kMin}, {'l', {}}}, {0, 0, 0}, CaptionAction::kNone},
      {"maximise", {{'p', kMax}, {'r', kMax}}, {0, 2, 0}, CaptionAction::kMaximize},
      {"minimise", {{'p', kMin}, {'r', kMin}}, {2, 0, 0}, CaptionAction::kMinimize},
  };
  for (const auto& c : cases) {
    CaptionButtonStates s = Strip();
    CaptionAction last = CaptionAction::kNone;
    for (const Event& e : c.events) {
      bool over = false;
      if (e.kind == 'm') s.MouseAt(e.at, over);
      if (e.kind == 'p') s.Press(e.at);
      if (e.kind == 'r') s.Release(e.at, last);
      if (e.kind == 'l') {
        s.Leave();
        // Leave reports no action, so the loop clears the one an earlier release stored; otherwise
        // "until the mouse leaves" would end with kMaximize.
        last = CaptionAction::kNone;
      }
    }
    EXPECT_EQ((std::vector<int>{s.State(0), s.State(1), s.State(2)}), c.states) << c.name;
    EXPECT_EQ(last, c.action) << c.name;
  }
  // The hand shows over buttons only, and a move within the hovered button changes nothing.
  CaptionButtonStates s = Strip();
  bool over = false;
  // The result is a mask of the buttons whose state changed, bit 1 being maximise.
  EXPECT_EQ(s.MouseAt(kMax, over), 0b010u);
  EXPECT_TRUE(over);
  EXPECT_EQ(s.MouseAt({41, 11}, over), 0u);
  EXPECT_EQ(s.MouseAt(kNowhere, over), 0b010u);
  EXPECT_FALSE(over);
}

TEST(CaptionButtonStatesTest, MaximiseTwiceGoesBackToTheFormerRectangle) {
  WindowFitState state;
  const PixelRect before{100, 80, 900, 680};
  EXPECT_EQ(ToggleWindowFit(state, before), FitStep::kFit);
  EXPECT_TRUE(state.fitted);
  // The rectangle passed while fitted must not replace the remembered one.
  EXPECT_EQ(ToggleWindowFit(state, {0, 0, 1280, 1000}), FitStep::kRestore);
  EXPECT_FALSE(state.fitted);
  EXPECT_EQ(state.restore, before);
  // An empty client area (minimised) is not remembered.
  EXPECT_EQ(ToggleWindowFit(state, {0, 0, 0, 0}), FitStep::kFit);
  EXPECT_EQ(state.restore, before);
}

}  // namespace

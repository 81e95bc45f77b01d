/*
 * Checks the rules that decide a skinned button's look, without opening a window. A ButtonState
 * goes in, and out come a picture slot, a pair of caption colour indexes, whether the hover plate
 * shows, and where picture and caption go. The colour indexes point into ButtonColors, whose
 * setters report result codes and leave the colours alone when they refuse. HoverAfterMove decides
 * the hover flag that such a state carries.
 */
#include "ui/skin/core/button_look.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(ButtonLookTest, OffsetColorKeepsEveryComponentInRange) {
  struct Case {
    COLORREF color;
    int offset;
    COLORREF result;
  };
  // The offset is first cut to what every component can take, then added equally to all three,
  // which keeps their differences. For (240, 200, 100) and 30, red has room for only 15, so the
  // result is (255, 215, 115). A component already at the limit blocks the change altogether, as
  // 255 does in the second row. Downwards, (10, 20, 30) can lose only 10.
  const std::vector<Case> cases = {
      {MakeColorRef(240, 200, 100), 30, MakeColorRef(255, 215, 115)},
      {MakeColorRef(223, 249, 255), 30, MakeColorRef(223, 249, 255)},
      {MakeColorRef(10, 20, 30), 30, MakeColorRef(40, 50, 60)},
      {MakeColorRef(10, 20, 30), -30, MakeColorRef(0, 10, 20)},
      {MakeColorRef(0, 128, 255), -30, MakeColorRef(0, 128, 255)},
      {MakeColorRef(100, 100, 100), 0, MakeColorRef(100, 100, 100)},
      {MakeColorRef(0, 0, 0), 255, MakeColorRef(255, 255, 255)},
      {MakeColorRef(255, 255, 255), -255, MakeColorRef(0, 0, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(OffsetColor(c.color, c.offset), c.result) << c.color << " " << c.offset;
}

TEST(ButtonLookTest, SettersAnswerTheirResultCodes) {
  const COLORREF face = MakeColorRef(240, 240, 240);
  const COLORREF text = MakeColorRef(0, 0, 0);
  ButtonColors colors(face, text);
  // There are six colours in pairs: even indexes start as the face colour, odd ones as the text
  // colour.
  EXPECT_EQ(colors[0], face);
  EXPECT_EQ(colors[5], text);
  EXPECT_EQ(colors.SetColor(6, MakeColorRef(1, 2, 3)), kButtonBadColorIndex);
  EXPECT_EQ(colors.SetColor(-1, MakeColorRef(1, 2, 3)), kButtonBadColorIndex);
  // Offsets run from -255 to 255; one step further either way is refused, not clamped.
  EXPECT_EQ(colors.OffsetColor(0, 256), kButtonBadOffset);
  EXPECT_EQ(colors.OffsetColor(0, -256), kButtonBadOffset);
  EXPECT_EQ(colors.OffsetColor(7, 10), kButtonBadColorIndex);
  // None of the refused calls above may have altered a colour.
  for (int i = 0; i < ButtonColors::kCount; ++i) EXPECT_EQ(colors[i], i % 2 == 0 ? face : text);
  EXPECT_EQ(colors.SetColor(0, MakeColorRef(240, 200, 100)), kButtonOk);
  EXPECT_EQ(colors.OffsetColor(0, 30), kButtonOk);
  EXPECT_EQ(colors[0], MakeColorRef(255, 215, 115));
  colors.Reset(face, text);
  EXPECT_EQ(colors[0], face);

  // Neither style yields (9, 9), so the checks below prove that the offset was really written.
  PixelPoint offset{9, 9};
  EXPECT_EQ(PressOffsetForStyle(0, offset), kButtonOk);
  EXPECT_EQ(offset, (PixelPoint{1, 1}));
  EXPECT_EQ(PressOffsetForStyle(1, offset), kButtonOk);
  EXPECT_EQ(offset, (PixelPoint{0, 2}));
  EXPECT_EQ(PressOffsetForStyle(2, offset), kButtonBadPressStyle);
  // A refused style leaves the caller's offset as it was, here still the one from style 1.
  EXPECT_EQ(offset, (PixelPoint{0, 2}));
}

TEST(ButtonLookTest, PictureAndCaptionColoursFollowTheState) {
  struct Case {
    ButtonState s;
    bool hasNormal;
    int slot;
    int textIndex;
  };
  auto state = [](bool checkBox, bool selected, bool checked, bool menuOpen, bool hover, bool focused) {
    ButtonState s;
    s.checkBox = checkBox, s.selected = selected, s.checked = checked, s.menuOpen = menuOpen, s.hover = hover,
    s.focused = focused;
    return s;
  };
  // Slot 1 is the normal picture and slot 0 the highlighted one, which also serves when there is
  // no normal picture. Text index 1 goes with highlighting, 3 with rest and 5 with focus. Picture
  // and caption are decided separately: a check box under the mouse gets the highlighted caption
  // but keeps its normal picture.
  const std::vector<Case> cases = {
      {state(false, false, false, false, false, false), true, 1, 3},   // normal
      {state(false, false, false, false, true, false), true, 0, 1},    // hover
      {state(false, true, false, false, false, false), true, 0, 1},    // pressed
      {state(false, false, false, true, false, false), true, 0, 1},    // menu open
      {state(false, false, false, false, false, true), true, 1, 5},    // focused
      {state(false, false, false, false, false, false), false, 0, 3},  // no normal picture
      {state(true, false, false, false, false, false), true, 1, 3},    // check box unchecked
      {state(true, false, false, false, true, false), true, 1, 1},     // check box: hover keeps the picture
      {state(true, false, true, false, false, false), true, 0, 1},     // checked
      {state(true, true, false, false, false, false), true, 0, 1},     // check box held
      {state(false, false, true, false, false, false), true, 1, 3},    // a push button ignores the check
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(PictureSlot(cases[i].s, cases[i].hasNormal), cases[i].slot) << i;
    EXPECT_EQ(CaptionColors(cases[i].s).text, cases[i].textIndex) << i;
    // Each text colour has its background just before it, so text 3 is drawn on background 2.
    EXPECT_EQ(CaptionColors(cases[i].s).background, cases[i].textIndex - 1) << i;
  }
}

// The hover plate (the filled, framed rectangle): under the mouse or pressed; a check box shows
// it under the mouse or while held, never for being checked, so checked and unchecked boxes look
// alike but for their picture.
TEST(ButtonLookTest, TheHoverPlateIsNoMarkOfACheckedBox) {
  struct Case {
    bool checkBox, selected, checked, menuOpen, hover;
    bool plate;
  };
  const Case cases[] = {
      {false, false, false, false, false, false},  // a push button at rest
      {false, false, false, false, true, true},    // under the mouse
      {false, true, false, false, false, true},    // held
      {false, false, false, true, false, true},    // its menu open
      {true, false, false, false, false, false},   // a check box, unchecked
      {true, false, true, false, false, false},    // checked: the same as unchecked
      {true, false, true, false, true, true},      // checked, under the mouse
      {true, false, false, false, true, true},     // unchecked, under the mouse
      {true, true, false, false, false, true},     // held
  };
  for (const Case& c : cases) {
    ButtonState s;
    s.checkBox = c.checkBox, s.selected = c.selected, s.checked = c.checked, s.menuOpen = c.menuOpen, s.hover = c.hover;
    EXPECT_EQ(ShowsHoverPlate(s), c.plate) << c.checkBox << c.selected << c.checked << c.menuOpen << c.hover;
  }
}

TEST(ButtonLookTest, PictureAndCaptionPlaces) {
  const PixelRect item{0, 0, 80, 24};
  const PixelSize picture{16, 16};
  ButtonState rest;
  ButtonPlacement p = PlaceButtonContent(item, picture, false, {3, 3}, rest, {1, 1});
  // Without a caption the picture is centred both ways: (80 - 16) / 2 = 32 and (24 - 16) / 2 = 4.
  EXPECT_EQ(p.picture, (PixelPoint{32, 4}));
  p = PlaceButtonContent(item, picture, true, {3, 3}, rest, {1, 1});
  // With a caption the picture moves to the left margin of 3 but stays centred vertically, so the
  // margin's y is not used. The caption starts where the picture ends, at 3 + 16 = 19.
  EXPECT_EQ(p.picture, (PixelPoint{3, 4}));
  EXPECT_EQ(p.caption, (PixelRect{19, 0, 80, 24}));
  ButtonState pressed;
  pressed.selected = true;
  p = PlaceButtonContent(item, picture, true, {3, 3}, pressed, {1, 1});
  EXPECT_EQ(p.picture, (PixelPoint{4, 5}));
  // Pressing shifts picture and caption by (1, 1). The caption rectangle is moved whole, so it
  // reaches one pixel past the item on the right and below.
  EXPECT_EQ(p.caption, (PixelRect{20, 1, 81, 25}));
  ButtonState checked;
  checked.checkBox = true;
  checked.checked = true;
  // Being checked does not push the picture in; it stays where a button at rest has it.
  EXPECT_EQ(PlaceButtonContent(item, picture, false, {3, 3}, checked, {1, 1}).picture, (PixelPoint{32, 4}));
}

TEST(ButtonLookTest, HoverStartsOnlyWithoutTheButtonHeld) {
  // hoverNow, leftHeld, over, alwaysTrack, active -> hover
  EXPECT_FALSE(HoverAfterMove(false, true, true, true, true));
  // A held left button keeps a hover that already exists but cannot start one, so dragging onto a
  // button does not light it up. Leaving the button ends the hover in either case. A new hover
  // also needs an active window, unless alwaysTrack is set.
  EXPECT_TRUE(HoverAfterMove(true, true, true, true, true));
  EXPECT_TRUE(HoverAfterMove(false, false, true, true, true));
  EXPECT_FALSE(HoverAfterMove(true, false, false, true, true));
  EXPECT_TRUE(HoverAfterMove(false, false, true, true, false));
  EXPECT_FALSE(HoverAfterMove(false, false, true, false, false));
}

}  // namespace

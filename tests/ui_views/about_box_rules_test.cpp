// The About box's place and the key that opens the administrators' console.

#include "ui/views/core/about_box_rules.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"

namespace {

TEST(AboutBoxRules, TheBoxIsCutBelowItsCreditsAndOnlyAdministratorsReachTheConsole) {
  const PixelSize templateSize = DialogUnitSize(kAboutTemplateUnits.width, kAboutTemplateUnits.height);
  const PixelRect box = AboutBoxRect({1280, 1024}, templateSize);
  EXPECT_EQ(box.Height(), 215);
  // The full template height sets the top, not the 215 pixels left after the cut, so the box
  // begins where the uncut one would.
  EXPECT_EQ(box.top, (1024 - templateSize.height) / 2) << "centred by the template's height";
  EXPECT_EQ(box.left, (1280 - templateSize.width) / 2);
  EXPECT_GE(DialogUnitsY(kAboutCreditsUnits.top), kAboutBoxHeight) << "the credits lie below the box";
  // The button keeps 30 pixels to the right edge: its left is 457 - 64 - 30 = 363, and it ends at
  // 427.
  EXPECT_EQ(AboutOkButtonPosition(457, {64, 24}), (PixelPoint{457 - 64 - 30, 156}));

  struct Case {
    AboutKeyPress press;
    bool console;
  };
  // Each press is letter, function key number, Ctrl: K or F11 opens the console, but only together
  // with Ctrl.
  const Case keys[] = {
      {{'K', 0, true}, true},  {{0, 11, true}, true},   {{'K', 0, false}, false},
      {{0, 11, false}, false}, {{'C', 0, true}, false}, {{0, 12, true}, false},
  };
  for (const Case& c : keys) {
    EXPECT_EQ(IsConsoleKey(c.press), c.console) << c.press.letter << " F" << c.press.functionKey << c.press.ctrl;
  }
  VornAppState state;
  EXPECT_FALSE(OffersContentCheckConsole(state));
  state.loggedIn = true;
  EXPECT_FALSE(OffersContentCheckConsole(state)) << "an ordinary user";
  state.administrator = true;
  EXPECT_TRUE(OffersContentCheckConsole(state));
  // The administrator flag stays set here, so this shows that it counts only while the user is
  // logged in.
  state.loggedIn = false;
  EXPECT_FALSE(OffersContentCheckConsole(state)) << "after the log-out";

  EXPECT_EQ(DecideAfterConsole(true), AfterConsole::ShowAboutAgain);
  EXPECT_EQ(DecideAfterConsole(false), AfterConsole::CloseAbout);
  EXPECT_EQ(AboutVersionLine(), "OrvikVorn" + GBK(" 正式版 ") + "2009.3.26");
}

}  // namespace

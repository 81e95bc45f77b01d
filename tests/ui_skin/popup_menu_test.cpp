// The skin pop-up menu's model: the item description, keyboard and mouse through the open
// levels, and the geometry of a level and of where it opens.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/skin/core/menu_layout.h"
#include "ui/skin/core/menu_tracker.h"
#include "ui/core/popup_menu_model.h"

namespace {

using Outcome = MenuTracker::Outcome;

// 0 "&Open" (1), 1 separator, 2 "&Skins" submenu {0 "&Sea" (21), 1 "&Olive" (22, disabled),
// 2 "&Pink" (23)}, 3 "&Save" (2, disabled), 4 "E&xit" (3).
PopupMenuModel SampleMenu() {
  PopupMenuModel skins;
  skins.AddCommand(21, "&Sea").AddCommand(22, "&Olive").AddCommand(23, "&Pink");
  skins.SetEnabled(22, false);
  PopupMenuModel menu;
  menu.AddCommand(1, "&Open\tCtrl+O", "menu\\login.bmp").AddSeparator().AddSubmenu("&Skins", skins);
  menu.AddCommand(2, "&Save").AddCommand(3, "E&xit");
  menu.SetEnabled(2, false);
  menu.SetChecked(21, true);
  return menu;
}

TEST(PopupMenuTest, TheModelFindsCommandsInSubmenus) {
  PopupMenuModel menu = SampleMenu();
  ASSERT_NE(menu.FindCommand(21), nullptr);
  EXPECT_TRUE(menu.FindCommand(21)->checked);
  EXPECT_TRUE(menu.FindCommand(22)->disabled);
  EXPECT_EQ(menu.FindCommand(99), nullptr);
  EXPECT_FALSE(menu.SetChecked(99, true));
  EXPECT_TRUE(menu.SetItemText(3, "Quit", "menu\\close.bmp"));
  EXPECT_EQ(menu.FindCommand(3)->picture, "menu\\close.bmp");
  EXPECT_EQ(menu.Items()[1].kind, MenuItem::Kind::Separator);
  EXPECT_FALSE(menu.Items()[1].IsSelectable());
}

TEST(PopupMenuTest, ItemTextsSplitIntoLabelKeyAndRightHandText) {
  struct Case {
    std::string text, label;
    size_t keyIndex;
    char key;
    std::string accelerator;
  };
  const std::string gbkWord = "\xB5\xC7\xC2\xBC";  // two double-byte characters
  const std::vector<Case> cases = {
      {"&Open\tCtrl+O", "Open", 0, 'o', "Ctrl+O"},
      {"E&xit", "Exit", 1, 'x', ""},
      {"Salt && Pepper", "Salt & Pepper", std::string::npos, 0, ""},
      {"plain", "plain", std::string::npos, 0, ""},
      {gbkWord + "(&L)", gbkWord + "(L)", 5, 'l', ""},
      {"trailing&", "trailing&", std::string::npos, 0, ""},
  };
  for (const Case& c : cases) {
    const MenuItemLabel label = SplitMenuText(c.text);
    EXPECT_EQ(label.label, c.label) << c.text;
    EXPECT_EQ(label.keyIndex, c.keyIndex) << c.text;
    EXPECT_EQ(label.key, c.key) << c.text;
    EXPECT_EQ(label.accelerator, c.accelerator) << c.text;
  }
}

TEST(PopupMenuTest, KeysMoveThroughTheLevelsSkippingSeparatorsAndDisabledItems) {
  const PopupMenuModel menu = SampleMenu();
  MenuTracker tracker(menu);
  auto highlight = [&] { return tracker.Levels().back().highlight; };
  tracker.Key(MenuKey::Down);
  EXPECT_EQ(highlight(), 0);
  tracker.Key(MenuKey::Down);
  EXPECT_EQ(highlight(), 2);  // the separator is passed over
  tracker.Key(MenuKey::Down);
  EXPECT_EQ(highlight(), 4);  // and the disabled "Save"
  tracker.Key(MenuKey::Down);
  EXPECT_EQ(highlight(), 0);  // round again
  tracker.Key(MenuKey::Up);
  EXPECT_EQ(highlight(), 4);
  tracker.Key(MenuKey::Up);
  tracker.Key(MenuKey::Right);  // opens the submenu at its first item
  ASSERT_EQ(tracker.Levels().size(), 2u);
  EXPECT_EQ(highlight(), 0);
  tracker.Key(MenuKey::Down);
  EXPECT_EQ(highlight(), 2);  // "Olive" is disabled
  tracker.Key(MenuKey::Left);
  EXPECT_EQ(tracker.Levels().size(), 1u);
  tracker.Key(MenuKey::Enter);  // Enter on a submenu opens it
  EXPECT_EQ(tracker.Levels().size(), 2u);
  tracker.Key(MenuKey::Escape);  // Escape closes one level ...
  EXPECT_EQ(tracker.Levels().size(), 1u);
  EXPECT_EQ(tracker.State(), Outcome::Open);
  EXPECT_EQ(tracker.Key(MenuKey::Escape), Outcome::Closed);  // ... then the menu, without a choice
  EXPECT_EQ(tracker.Key(MenuKey::Down), Outcome::Closed);
}

TEST(PopupMenuTest, EnterAndKeyLettersChooseCommands) {
  const PopupMenuModel menu = SampleMenu();
  MenuTracker enter(menu);
  enter.Key(MenuKey::Up);
  EXPECT_EQ(enter.Key(MenuKey::Enter), Outcome::Chosen);
  EXPECT_EQ(enter.ChosenId(), 3);

  MenuTracker letters(menu);
  EXPECT_EQ(letters.Letter('S'), Outcome::Open);  // "Skins" opens; the disabled "Save" does not count
  ASSERT_EQ(letters.Levels().size(), 2u);
  EXPECT_EQ(letters.Letter('o'), Outcome::Open);  // "Olive" is disabled
  EXPECT_EQ(letters.Letter('p'), Outcome::Chosen);
  EXPECT_EQ(letters.ChosenId(), 23);

  MenuTracker nothing(menu);
  EXPECT_EQ(nothing.Key(MenuKey::Enter), Outcome::Open);  // nothing highlighted
}

TEST(PopupMenuTest, TheMouseOpensSubmenusAndChoosesCommands) {
  const PopupMenuModel menu = SampleMenu();
  MenuTracker tracker(menu);
  tracker.Hover(0, 2);
  ASSERT_EQ(tracker.Levels().size(), 2u);  // hovering a submenu item opens it
  tracker.Hover(1, 1);                     // disabled: nothing lit in the submenu
  EXPECT_EQ(tracker.Levels()[1].highlight, -1);
  tracker.Hover(0, 1);  // the separator keeps the way to the open submenu
  EXPECT_EQ(tracker.Levels()[0].highlight, 2);
  EXPECT_EQ(tracker.Levels().size(), 2u);
  tracker.Hover(0, 0);  // another item closes it
  EXPECT_EQ(tracker.Levels().size(), 1u);
  EXPECT_EQ(tracker.Click(0, 3), Outcome::Open);  // disabled
  EXPECT_EQ(tracker.Click(0, 1), Outcome::Open);  // separator
  tracker.Hover(0, 2);
  EXPECT_EQ(tracker.Click(1, 0), Outcome::Chosen);
  EXPECT_EQ(tracker.ChosenId(), 21);

  MenuTracker outside(menu);
  EXPECT_EQ(outside.ClickOutside(), Outcome::Closed);
  EXPECT_EQ(outside.Click(0, 0), Outcome::Closed);  // nothing after the menu closed
}

TEST(PopupMenuTest, LevelLayoutAndItemsUnderThePointer) {
  const PopupMenuModel menu = SampleMenu();
  MenuMetrics m;
  const MenuLevelLayout layout = LayoutMenuLevel(menu, {40, 0, 50, 30, 30}, {44, 0, 0, 0, 0}, m);
  // Rows of 22, the separator 7, inside a 1-pixel frame.
  ASSERT_EQ(layout.items.size(), 5u);
  EXPECT_EQ(layout.items[0], (PixelRect{1, 1, layout.size.width - 1, 23}));
  EXPECT_EQ(layout.items[1].Height(), 7);
  EXPECT_EQ(layout.items[4].bottom, 1 + 4 * 22 + 7);
  EXPECT_EQ(layout.size.height, 1 + 4 * 22 + 7 + 1);
  // The widest is "Open" with its right-hand text: 40 + 24 + 44.
  EXPECT_EQ(layout.size.width, 2 + 26 + 8 + 108 + 20);
  EXPECT_EQ(MenuItemAt(layout, {10, 0}), -1);
  EXPECT_EQ(MenuItemAt(layout, {10, 23}), 1);
  EXPECT_EQ(MenuItemAt(layout, {10, 30}), 2);
  EXPECT_EQ(MenuItemAt(layout, {layout.size.width - 1, 30}), -1);
  // A narrow menu is as wide as the minimum.
  PopupMenuModel small;
  small.AddCommand(1, "a");
  EXPECT_EQ(LayoutMenuLevel(small, {5}, {0}, m).size.width, m.minWidth);
}

TEST(PopupMenuTest, MenusOpenWhereTheyStayOnTheScreen) {
  const PixelRect screen{0, 0, 1280, 1024};
  const PixelSize size{150, 200};
  EXPECT_EQ(PlacePopupMenu({100, 100}, size, screen), (PixelPoint{100, 100}));
  EXPECT_EQ(PlacePopupMenu({1200, 100}, size, screen), (PixelPoint{1130, 100}));
  EXPECT_EQ(PlacePopupMenu({100, 900}, size, screen), (PixelPoint{100, 700}));  // opens upwards
  // Submenus at the right of their level, or at its left near the screen's right edge.
  const PixelRect level{100, 100, 250, 300};
  EXPECT_EQ(PlaceSubmenu({101, 150, 249, 172}, level, size, screen, 1), (PixelPoint{249, 149}));
  const PixelRect rightLevel{1100, 100, 1250, 300};
  EXPECT_EQ(PlaceSubmenu({1101, 150, 1249, 172}, rightLevel, size, screen, 1), (PixelPoint{951, 149}));
  EXPECT_EQ(PlaceSubmenu({101, 950, 249, 972}, level, size, screen, 1), (PixelPoint{249, 824}));
}

}  // namespace

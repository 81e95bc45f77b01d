// The bitmap buttons under real input: hover and press pictures, check boxes, and the skin
// pop-up menu a button opens (the chosen command reaches the owner after the menu is gone).

#include "ui/skin/skin_button.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include "common/gbk_text.h"
#include "tests/ui_skin/ui_driver.h"
#include "ui/skin/check_skin_button.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_popup_menu.h"
// Last: the X headers define names (None, Bool) that the headers above use.
#include "tests/support/x11_windows.h"

namespace {

using skintest::BuiltSkin;
using skintest::UiDriver;

// Puts one picture button in a borderless frame and counts button events at the frame, so a click
// has to travel up from the button to be seen. Each test starts with the frame shown and active
// and with the pointer off the button; hover follows the real pointer, so a leftover position
// would change the first picture.
class SkinButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    frame_ = new wxFrame(nullptr, wxID_ANY, "buttons", wxPoint(100, 100), wxSize(420, 320), wxBORDER_NONE);
    frame_->SetBackgroundColour(*wxWHITE);
    frame_->Bind(wxEVT_SIZE, [](wxSizeEvent&) {});  // a lone child keeps its size
    button_ = new CColorButton(frame_, wxID_ANY, wxString(), wxPoint(20, 20));
    built_.skin.Load(in_, "buttons\\loginBtnIn.bmp");
    built_.skin.Load(out_, "buttons\\loginBtnOut.bmp");
    // The tests below expect slot 0, the first picture given here, for hover and press, and slot 1
    // for the resting button.
    EXPECT_EQ(button_->SetBitmaps(in_, 0, out_, 0), kButtonOk);
    button_->SizeToBitmap();
    frame_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks_; });
    frame_->Show();
    // Showing a window takes effect through the event loop, so each step waits for its result. A
    // failed wait here ends SetUp and the test body is not run.
    ASSERT_TRUE(driver_.RunUntil([this] { return frame_->IsShownOnScreen(); }));
    ASSERT_TRUE(driver_.Activate(frame_));
    // The pointer starts away from the button.
    ASSERT_TRUE(driver_.MoveTo(frame_, wxPoint(300, 250)));
    ASSERT_TRUE(driver_.RunUntil([this] { return !button_->LookState().hover; }));
  }
  void TearDown() override {
    // The frame is null when SetUp ended before creating it. Destroy leaves the deletion of a
    // top-level window to the event loop, hence the Settle after it.
    if (frame_) frame_->Destroy();
    driver_.Settle();
  }

  // Relative to the window's own corner, as MoveTo takes it; ItemCentre below gives screen
  // coordinates instead.
  wxPoint Centre(wxWindow* w) const { return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2); }

  BuiltSkin built_;
  UiDriver driver_;
  wxFrame* frame_ = nullptr;
  CColorButton* button_ = nullptr;
  CSkinBitmap in_, out_;
  int clicks_ = 0;
};

TEST_F(SkinButtonTest, HoverAndPressShowTheInPictureAndAClickReachesTheParent) {
  EXPECT_EQ(button_->ShownPictureSlot(), 1);
  ASSERT_TRUE(driver_.MoveTo(button_, Centre(button_)));
  ASSERT_TRUE(driver_.RunUntil([this] { return button_->LookState().hover; }));
  EXPECT_EQ(button_->ShownPictureSlot(), 0);
  driver_.Input().MouseDown();
  ASSERT_TRUE(driver_.RunUntil([this] { return button_->LookState().selected; }));
  EXPECT_TRUE(IsPressedLook(button_->LookState()));
  EXPECT_EQ(button_->ShownPictureSlot(), 0);
  driver_.Input().MouseUp();
  ASSERT_TRUE(driver_.RunUntil([this] { return clicks_ == 1; }));
  EXPECT_FALSE(button_->LookState().selected);
  ASSERT_TRUE(driver_.MoveTo(frame_, wxPoint(300, 250)));
  ASSERT_TRUE(driver_.RunUntil([this] { return !button_->LookState().hover; }));
  EXPECT_EQ(button_->ShownPictureSlot(), 1);

  // Entering with the mouse button held starts no hover look.
  driver_.Input().MouseDown();
  ASSERT_TRUE(driver_.MoveTo(button_, Centre(button_)));
  // No change is expected, so there is no condition to wait for; Settle gives a wrong hover the
  // chance to appear before the check.
  driver_.Settle();
  EXPECT_FALSE(button_->LookState().hover);
  driver_.Input().MouseUp();
  driver_.Settle();
  EXPECT_EQ(clicks_, 1) << "a press that began elsewhere is no click";
}

// The single click checks the box, and the double click then unchecks and checks it again: 1 + 2 =
// 3 toggles, ending at 1. If the second press of a double click were lost, the count would stop at
// 2 and the box would be unchecked.
TEST_F(SkinButtonTest, ADoubleClickTogglesACheckBoxTwice) {
  auto* check = new CCheckSkinButton(frame_, wxID_ANY, built_.skin, "remember", wxPoint(20, 80), wxSize(120, 20));
  int toggles = 0;
  check->Bind(wxEVT_BUTTON, [&toggles](wxCommandEvent& e) {
    ++toggles;
    // Without Skip the event would end in this handler and the ones after it would not see the
    // toggle.
    e.Skip();
  });
  ASSERT_TRUE(driver_.MoveTo(check, wxPoint(8, 10)));
  driver_.Input().MouseClick();
  ASSERT_TRUE(driver_.RunUntil([&] { return toggles == 1; }));
  EXPECT_EQ(check->GetCheck(), 1);
  EXPECT_EQ(check->ShownPictureSlot(), 0);
  driver_.Input().MouseDblClick();
  ASSERT_TRUE(driver_.RunUntil([&] { return toggles == 3; }));
  EXPECT_EQ(check->GetCheck(), 1);
  driver_.Settle();
  // Checked again after Settle, so that a late fourth toggle would show.
  EXPECT_EQ(toggles, 3);
  ASSERT_TRUE(driver_.MoveTo(frame_, wxPoint(300, 250)));
  ASSERT_TRUE(driver_.RunUntil([&] { return !check->LookState().hover; })) << "dbl leave";
}

// A checked box and an unchecked one beside it have the same frame (none) while the mouse is
// elsewhere: only the picture tells them apart.
TEST_F(SkinButtonTest, CheckedAndUncheckedBoxesHaveTheSameFrame) {
  auto* checked = new CCheckSkinButton(frame_, wxID_ANY, built_.skin, "checked", wxPoint(20, 80), wxSize(120, 20));
  auto* unchecked = new CCheckSkinButton(frame_, wxID_ANY, built_.skin, "unchecked", wxPoint(20, 110), wxSize(120, 20));
  checked->SetCheck(1);
  // A checked box has the pressed look even with the mouse elsewhere. This is the condition under
  // test: that look alone must not bring the hover plate.
  ASSERT_TRUE(IsPressedLook(checked->LookState()));
  EXPECT_FALSE(ShowsHoverPlate(checked->LookState()));
  // The colours are read from the screen itself, so both boxes have to be painted before the first
  // pixel is taken.
  for (wxWindow* box : {static_cast<wxWindow*>(checked), static_cast<wxWindow*>(unchecked)}) box->Update();
  driver_.Settle();
  testsupport::XConnection x;
  const auto pixel = [&x](wxWindow* box, int px, int py) {
    const wxPoint at = box->ClientToScreen(wxPoint(px, py));
    return x.PixelAt(DefaultRootWindow(x.display()), at.x, at.y);
  };
  // The corners and the edges' middles, and a point of the caption's row right of the text.
  const wxPoint points[] = {{0, 0}, {119, 0}, {0, 19}, {119, 19}, {60, 0}, {60, 19}, {0, 10}, {119, 10}, {110, 10}};
  // Both boxes are 120x20, so 119 and 19 are the last column and row. The same offset is read in
  // each box, which makes a fixed expected colour unnecessary.
  for (const wxPoint& p : points) {
    EXPECT_EQ(pixel(checked, p.x, p.y), pixel(unchecked, p.x, p.y)) << p.x << "," << p.y;
  }
  // Under the mouse both get the hover frame.
  ASSERT_TRUE(driver_.MoveTo(checked, wxPoint(60, 10)));
  ASSERT_TRUE(driver_.RunUntil([&] { return checked->LookState().hover; }));
  EXPECT_TRUE(ShowsHoverPlate(checked->LookState()));
}

// Adds a two-level menu to the button and records the commands that reach the frame. Item
// positions count the separator: on the first level Login is 0, the separator 1, Skins 2 and Exit
// 3.
class SkinMenuButtonTest : public SkinButtonTest {
 protected:
  void SetUp() override {
    SkinButtonTest::SetUp();
    // A skip in the base SetUp returns only from that function; going on would use a button that
    // was never created.
    if (IsSkipped()) return;
    PopupMenuModel skins;
    skins.AddCommand(21, "&Sea", "menu\\seaSkin.bmp").AddCommand(22, "&Olive", "menu\\oliveSkin.bmp");
    PopupMenuModel menu;
    menu.AddCommand(11, "&Login", "menu\\login.bmp").AddSeparator().AddSubmenu("S&kins", skins).AddCommand(12, "E&xit");
    EXPECT_EQ(button_->SetPopupMenu(built_.skin, std::move(menu), frame_), kButtonOk);
    frame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
      commands_.push_back(e.GetId());
      // Taken while the command is being delivered, because afterwards the menu would be gone in
      // either order. A root window that is already destroyed counts as closed, as does one that
      // is merely hidden.
      menuGoneFirst_.push_back(!button_->IsMenuOpen() && (!root_ || !root_->IsShown()));
    });
  }

  // Clicks the button and waits for its menu.
  SkinPopupMenu* OpenMenu() {
    // Checks here are EXPECT because ASSERT cannot be used in a function that returns a value;
    // callers that need the menu test the pointer for null themselves.
    EXPECT_TRUE(driver_.MoveTo(button_, Centre(button_)));
    driver_.Input().MouseClick();
    EXPECT_TRUE(driver_.RunUntil([this] { return button_->OpenMenu() && button_->OpenMenu()->Level(0)->IsShown(); }));
    SkinPopupMenu* menu = button_->OpenMenu();
    // Kept for the command handler, which may run after the window is deleted.
    root_ = menu ? menu->Level(0) : nullptr;
    EXPECT_TRUE(button_->IsMenuOpen());
    EXPECT_TRUE(IsPressedLook(button_->LookState())) << "the button shows pressed while its menu is open";
    return menu;
  }

  wxPoint ItemCentre(SkinMenuWindow* level, int item) {
    const wxRect r = level->ItemScreenRect(item);
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
  }

  std::vector<int> commands_;
  std::vector<bool> menuGoneFirst_;
  // Becomes null by itself when the window is destroyed, so the handler never follows a dangling
  // pointer.
  wxWeakRef<SkinMenuWindow> root_;
};

TEST_F(SkinMenuButtonTest, AChoiceIsPostedAfterTheMenuClosed) {
  SkinPopupMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  // Into the submenu and onto its second item.
  driver_.Input().MouseMove(ItemCentre(menu->Level(0), 2));
  ASSERT_TRUE(driver_.RunUntil([&] { return menu->LevelCount() == 2 && menu->Level(1)->IsShown(); }));
  driver_.Input().MouseMove(ItemCentre(menu->Level(1), 1));
  ASSERT_TRUE(driver_.RunUntil([&] { return menu->Level(1)->Highlight() == 1; }));
  driver_.Input().MouseClick();
  ASSERT_TRUE(driver_.RunUntil([this] { return !commands_.empty(); }));
  // Item 1 of the submenu is Olive, added with id 22.
  EXPECT_EQ(commands_, std::vector<int>{22});
  EXPECT_EQ(menuGoneFirst_, std::vector<bool>{true});
  // Two mouse clicks were made, but the one on the menu item does not count as a button click.
  EXPECT_EQ(clicks_, 1);
}

TEST_F(SkinMenuButtonTest, NoChoicePostsNothing) {
  OpenMenu();
  // A click outside the menu closes it.
  driver_.Input().MouseMove(frame_->ClientToScreen(wxPoint(400, 300)));
  driver_.Input().MouseClick();
  ASSERT_TRUE(driver_.RunUntil([this] { return !button_->IsMenuOpen(); }));
  // Lets a command posted late arrive before the list is checked for being empty.
  driver_.Settle();
  EXPECT_TRUE(commands_.empty());
  EXPECT_FALSE(IsPressedLook(button_->LookState()));

  // Escape, with the keyboard, closes it too.
  OpenMenu();
  driver_.Input().Char(WXK_ESCAPE);
  ASSERT_TRUE(driver_.RunUntil([this] { return !button_->IsMenuOpen(); }));
  driver_.Settle();
  EXPECT_TRUE(commands_.empty());
}

TEST_F(SkinMenuButtonTest, TheKeyboardMovesThroughTheMenu) {
  SkinPopupMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  driver_.Input().Char(WXK_DOWN);
  driver_.Input().Char(WXK_DOWN);
  // Two presses end on item 2, since Login is 0 and the separator at 1 is passed over.
  ASSERT_TRUE(driver_.RunUntil([&] { return menu->Tracker().Levels().back().highlight == 2; }));
  driver_.Input().Char(WXK_RIGHT);
  ASSERT_TRUE(driver_.RunUntil([&] { return menu->LevelCount() == 2; }));
  // No Down is sent in the submenu: after Right its first item, Sea, can be chosen at once, which
  // gives 21.
  driver_.Input().Char(WXK_RETURN);
  ASSERT_TRUE(driver_.RunUntil([this] { return !commands_.empty(); }));
  EXPECT_EQ(commands_, std::vector<int>{21});
}

// The recorder takes the place of starting a program and keeps the last argument, where the
// address is expected. Click is called directly, so the list can be checked without waiting for
// events.
TEST_F(SkinButtonTest, ALinkButtonOpensOnlyAWebAddress) {
  std::vector<std::string> started;
  auto record = [&started](const std::vector<std::string>& argv) {
    started.push_back(argv.back());
    return true;
  };
  button_->SetLinkAddress("javascript:alert(1)", record);
  button_->Click();
  EXPECT_TRUE(started.empty());
  button_->SetLinkAddress("http://vorn.test/", record);
  button_->Click();
  // A single entry shows that the second address replaced the first and that the refused one left
  // nothing behind.
  EXPECT_EQ(started, std::vector<std::string>{"http://vorn.test/"});
}

}  // namespace

// The skinned dialog moved, resized, maximised and closed by real input, with and without the
// resizable style, and its caption bar's buttons.

#include "ui/skin/skin_dialog.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/textctrl.h>

#include "tests/ui_skin/ui_driver.h"
#include "ui/skin/skin_button.h"
#include "ui/skin/skin_caption_bar.h"

namespace {

using skintest::BuiltSkin;
using skintest::UiDriver;

class SkinDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLKIT(); }

  CSkinDialog* Open(bool resizable) {
    auto* dialog = new CSkinDialog(nullptr, built_.skin, wxSize(400, 300));
    dialog->SetCaption("Vorn");
    dialog->SetCaptionStyle(resizable, resizable);
    dialog->Move(200, 150);
    dialog->Show();
    EXPECT_TRUE(driver_.RunUntil([dialog] { return dialog->IsShownOnScreen(); }));
    return dialog;
  }

  // Presses at a client point, moves the pointer by (dx, dy) and releases.
  void Drag(wxWindow* window, const wxPoint& from, int dx, int dy, const std::function<bool()>& arrived) {
    ASSERT_TRUE(driver_.MoveTo(window, from));
    driver_.Input().MouseDown();
    driver_.Settle();
    const wxPoint start = window->ClientToScreen(from);
    driver_.Input().MouseMove(start.x + dx, start.y + dy);
    EXPECT_TRUE(driver_.RunUntil(arrived));
    driver_.Input().MouseUp();
    driver_.Settle();
  }

  BuiltSkin built_;
  UiDriver driver_;
};

TEST_F(SkinDialogTest, TheTopBandMovesTheDialog) {
  CSkinDialog* dialog = Open(false);
  skintest::WindowCloser closer{dialog, driver_};
  // Near the top-left corner of a dialog that is not resizable: a move, no resizing.
  Drag(dialog, wxPoint(6, 5), 60, 40, [dialog] { return dialog->GetScreenPosition() == wxPoint(260, 190); });
  EXPECT_EQ(dialog->GetSize(), wxSize(400, 300));
  // Below the band nothing moves.
  Drag(dialog, wxPoint(200, 150), 30, 30, [] { return true; });
  EXPECT_EQ(dialog->GetScreenPosition(), wxPoint(260, 190));
  // A double click in the title band of such a dialog does nothing.
  ASSERT_TRUE(driver_.MoveTo(dialog, wxPoint(150, 12)));
  driver_.Input().MouseDblClick();
  driver_.Settle();
  EXPECT_FALSE(dialog->IsMaximised());
}

TEST_F(SkinDialogTest, EdgesAndCornersResizeDownToTheMinimumSize) {
  CSkinDialog* dialog = Open(true);
  skintest::WindowCloser closer{dialog, driver_};
  Drag(dialog, wxPoint(392, 294), 40, 20, [dialog] { return dialog->GetSize() == wxSize(440, 320); });
  EXPECT_EQ(dialog->GetScreenPosition(), wxPoint(200, 150));
  Drag(dialog, wxPoint(2, 150), -25, 99, [dialog] { return dialog->GetScreenPosition() == wxPoint(175, 150); });
  EXPECT_EQ(dialog->GetSize(), wxSize(465, 320));
  // Much smaller than allowed: it stops at 300 x 130.
  Drag(dialog, wxPoint(457, 314), -400, -400, [dialog] { return dialog->GetSize() == wxSize(300, 130); });
  EXPECT_EQ(dialog->GetScreenPosition(), wxPoint(175, 150));
  // The caption bar follows the right edge.
  const wxRect bar = dialog->GetCaptionBar()->GetRect();
  EXPECT_EQ(bar.x, 300 - bar.width - 5 - 8);
}

TEST_F(SkinDialogTest, DoubleClicksMaximiseRestoreAndClose) {
  CSkinDialog* dialog = Open(true);
  skintest::WindowCloser closer{dialog, driver_};
  const wxRect before = dialog->GetScreenRect();
  ASSERT_TRUE(driver_.MoveTo(dialog, wxPoint(150, 12)));
  driver_.Input().MouseDblClick();
  const wxRect area = wxDisplay(0u).GetClientArea();
  ASSERT_TRUE(driver_.RunUntil([&] { return dialog->GetScreenRect() == area; }));
  EXPECT_TRUE(dialog->IsMaximised());
  driver_.Settle();
  // The caption bar's maximise button puts it back.
  CSkinCaptionBar* bar = dialog->GetCaptionBar();
  ASSERT_EQ(bar->Model().Count(), 3);
  const PixelRect maximise = bar->Model().ButtonRect(1);
  ASSERT_TRUE(driver_.MoveTo(bar, wxPoint(maximise.left + 5, maximise.top + 5)));
  ASSERT_TRUE(driver_.RunUntil([bar] { return bar->Model().State(1) == CaptionBarModel::kHover; }));
  driver_.Input().MouseDown();
  ASSERT_TRUE(driver_.RunUntil([bar] { return bar->Model().State(1) == CaptionBarModel::kPressed; }));
  driver_.Input().MouseUp();
  ASSERT_TRUE(driver_.RunUntil([&] { return dialog->GetScreenRect() == before; }));
  EXPECT_FALSE(dialog->IsMaximised());
  // A double click on the top-left picture closes the dialog.
  ASSERT_TRUE(driver_.MoveTo(dialog, wxPoint(10, 10)));
  driver_.Input().MouseDblClick();
  ASSERT_TRUE(driver_.RunUntil([dialog] { return !dialog->IsShown(); }));
}

TEST_F(SkinDialogTest, TheCloseButtonClosesAndEscapeCancels) {
  CSkinDialog* dialog = Open(false);
  skintest::WindowCloser closer{dialog, driver_};
  CSkinCaptionBar* bar = dialog->GetCaptionBar();
  ASSERT_EQ(bar->Model().Count(), 1);
  const PixelRect close = bar->Model().ButtonRect(0);
  ASSERT_TRUE(driver_.MoveTo(bar, wxPoint(close.left + 5, close.top + 5)));
  driver_.Input().MouseClick();
  ASSERT_TRUE(driver_.RunUntil([dialog] { return !dialog->IsShown(); }));

  dialog->Show();
  ASSERT_TRUE(driver_.RunUntil([dialog] { return dialog->IsShownOnScreen(); }));
  ASSERT_TRUE(driver_.Activate(dialog));
  driver_.Input().Char(WXK_ESCAPE);
  ASSERT_TRUE(driver_.RunUntil([dialog] { return !dialog->IsShown(); }));
}

// Enter clicks the dialog's default button also while the keyboard is in a text field: the button
// made as the default push button, or a button the dialog names its default item.
TEST_F(SkinDialogTest, EnterClicksTheDefaultButtonFromATextField) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named the default item" : "made as the default push button");
    CSkinDialog* dialog = Open(false);
    skintest::WindowCloser closer{dialog, driver_};
    auto* field = new wxTextCtrl(dialog, wxID_ANY, "", wxPoint(20, 60), wxSize(160, 24));
    auto* button = new CSkinButton(dialog, wxID_ANY, "OK", wxPoint(220, 60), wxSize(60, 24),
                                   named ? CSkinButton::Type::Push : CSkinButton::Type::DefaultPush);
    if (named) dialog->SetDefaultItem(button);
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&clicks](wxCommandEvent&) { ++clicks; });
    ASSERT_TRUE(driver_.Activate(dialog));
    field->SetFocus();
    ASSERT_TRUE(driver_.RunUntil([field] { return wxWindow::FindFocus() == field; }));
    driver_.Input().Char(WXK_RETURN);
    EXPECT_TRUE(driver_.RunUntil([&clicks] { return clicks == 1; }));
  }
}

}  // namespace

// The spare skinned toolbar under the real pointer: a button lights under it, a click runs the
// button's action and leaves it normal again, and the help button's menu hands the chosen
// command on for the button bar to run.

#include "ui/views/skin_tool_bar.h"

#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "tests/ui_views/dialog_test_host.h"
#include "ui/skin/skin_menu_window.h"
#include "ui/core/menu_command_ids.h"

namespace {

using viewtest::ModalDriver;

class RecordingCommands : public ToolBarCommands {
 public:
  void RunToolBarAction(ToolBarAction action) override { actions.push_back(action); }
  void RunMenuCommand(int command) override { commands.push_back(command); }
  std::vector<ToolBarAction> actions;
  std::vector<int> commands;
};

class SkinToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLKIT(); }
};

TEST_F(SkinToolBarTest, AButtonLightsActsOnItsClickAndTheHelpMenuHandsItsChoiceOn) {
  viewtest::DialogHost host;
  ModalDriver driver;
  RecordingCommands commands;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "toolbar", wxPoint(60, 60), wxSize(500, 120), wxBORDER_NONE);
  auto* bar = new CSkinToolBar(frame, host.Context().skin, commands);
  frame->Show();
  ASSERT_TRUE(driver.RunUntil([frame] { return frame->IsShownOnScreen(); }));
  const wxSize button = bar->PreferredSize();
  const int step = (button.x + 4) / kToolBarButtonCount;  // a button and its gap
  const auto middleOf = [&](int index) { return wxPoint(step * index + step / 2 - 2, 10); };

  // A move the bar never saw (made before it was mapped, or to where the pointer already was) is
  // made again a pixel aside.
  bool lit = false;
  for (int tries = 0; tries < 5 && !lit; ++tries) {
    ASSERT_TRUE(driver.MoveTo(bar, middleOf(3) + wxPoint(tries % 2, 0)));
    lit = driver.RunUntil([bar] { return bar->ButtonState(3) == CTriStateBitmap::kHover; }, 3000);
  }
  ASSERT_TRUE(lit);
  driver.Input().MouseClick();
  ASSERT_TRUE(driver.RunUntil([&] { return !commands.actions.empty(); }));
  EXPECT_EQ(commands.actions, std::vector<ToolBarAction>{ToolBarAction::ShowServiceStatus});
  EXPECT_EQ(bar->ButtonState(3), CTriStateBitmap::kNormal) << "back to normal once it has acted";

  // The help button's menu opens under it; its first item is "关于Vorn" (menucmd::kAbout).
  ASSERT_TRUE(driver.MoveTo(bar, middleOf(7)));
  driver.Input().MouseClick();
  SkinMenuWindow* menu = nullptr;
  ASSERT_TRUE(driver.RunUntil([&] {
    for (wxWindow* child : bar->GetChildren()) {
      if (auto* level = dynamic_cast<SkinMenuWindow*>(child); level && level->IsShownOnScreen()) menu = level;
    }
    return menu != nullptr;
  }));
  const wxRect item = menu->ItemScreenRect(0);
  ASSERT_TRUE(driver.MoveTo(menu, menu->ScreenToClient(item.GetPosition() + wxPoint(item.width / 2, item.height / 2))));
  driver.Input().MouseClick();
  ASSERT_TRUE(driver.RunUntil([&] { return !commands.commands.empty(); }));
  EXPECT_EQ(commands.commands, std::vector<int>{menucmd::kAbout});
  EXPECT_EQ(commands.actions.size(), 1u) << "the menu buttons run no action of their own";
  frame->Destroy();
  wxTheApp->ProcessIdle();  // deletes the frame
}

}  // namespace

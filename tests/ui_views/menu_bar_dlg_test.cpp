// The button bar with real input: each of the eight menu buttons opens its menu, and an item
// chosen with the pointer (in a submenu where it lies in one) runs its command; a submenu shown is
// the one of the item under the pointer; the plain buttons act at once.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/ui_views/view_host.h"
#include "ui/views/core/menu_bar_model.h"
#include "ui/core/menu_command_ids.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/views/menu_bar_dlg.h"

namespace viewtest {
namespace {

class MenuBarDlgTest : public ViewWindowTest {
 protected:
  CMenuBarDlg* Bar() { return host_->GetVornView()->GetMenuBar(); }

  // Clicks the button and waits for its menu.
  SkinPopupMenu* OpenMenuOf(int buttonId) {
    CColorButton* button = Bar()->GetButton(buttonId);
    ClickAt(button);
    EXPECT_TRUE(driver_.RunUntil([button] { return button->OpenMenu() && button->OpenMenu()->Level(0)->IsShown(); }))
        << "menu of " << buttonId;
    return button->OpenMenu();
  }

  // Moves the pointer onto an item of a level and waits for its highlight.
  void PointAt(SkinPopupMenu* menu, size_t level, int item) {
    SkinMenuWindow* window = menu->Level(level);
    const wxRect r = window->ItemScreenRect(item);
    driver_.Input().MouseMove(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    ASSERT_TRUE(driver_.RunUntil([window, item] { return window->Highlight() == item; }));
  }

  // Opens the button's menu and clicks the item of the command, through its submenu if it lies in
  // one.
  void Choose(int buttonId, int command) {
    SkinPopupMenu* menu = OpenMenuOf(buttonId);
    ASSERT_NE(menu, nullptr);
    const PopupMenuModel model = MenuBarMenu(buttonId);
    const std::vector<MenuItem>& items = model.Items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].kind == MenuItem::Kind::Command && items[i].id == command) {
        PointAt(menu, 0, static_cast<int>(i));
        driver_.Input().MouseClick();
        return;
      }
      if (items[i].kind != MenuItem::Kind::Submenu) continue;
      const std::vector<MenuItem>& sub = items[i].submenu->Items();
      for (size_t j = 0; j < sub.size(); ++j) {
        if (sub[j].id != command) continue;
        PointAt(menu, 0, static_cast<int>(i));
        ASSERT_TRUE(driver_.RunUntil([menu] { return menu->LevelCount() == 2 && menu->Level(1)->IsShown(); }));
        PointAt(menu, 1, static_cast<int>(j));
        driver_.Input().MouseClick();
        return;
      }
    }
    FAIL() << "no item " << command << " in the menu of " << buttonId;
  }
};

struct MenuCase {
  int button;
  int command;
  // What the command brought about.
  std::function<bool(ViewServices&, ViewHost&)> done;
};

bool Called(ViewServices& s, const std::string& call) { return s.calls.Has(call); }
// A text page opened with that title and some text (the pages ship with the program).
bool TextShown(ViewServices& s, const std::string& title) {
  const std::string head = "text " + title + "|";
  return std::any_of(s.calls.list.begin(), s.calls.list.end(), [&head](const std::string& call) {
    return call.size() > head.size() && call.rfind(head, 0) == 0;
  });
}
std::string DialogCall(ProgramDialog d) { return "dialog " + std::to_string(static_cast<int>(d)); }

TEST_F(MenuBarDlgTest, EachMenuOpensAndAChoiceRunsItsCommand) {
  const std::string webRoot = services_->remote.GetWebRoots().webRoot1;
  const MenuCase cases[] = {
      {kBarOperate, menucmd::kExit, [](ViewServices& s, ViewHost&) { return Called(s, "close"); }},
      {kBarOperate, menucmd::kLogin,
       [](ViewServices& s, ViewHost&) { return Called(s, DialogCall(ProgramDialog::Login)); }},
      {kBarSettings, menucmd::kSystemSettings,
       [](ViewServices& s, ViewHost&) { return Called(s, "dialog system settings"); }},
      {kBarSettings, menucmd::kSkinOlive, [](ViewServices& s, ViewHost&) { return Called(s, "skin olive"); }},
      {kBarPersonal, menucmd::kPersonalPage,
       [](ViewServices&, ViewHost& h) { return h.GetLeftView()->GetCurrentPage() == CLeftView::kPersonal; }},
      {kBarFriends, menucmd::kFindUsers,
       [](ViewServices& s, ViewHost&) { return Called(s, DialogCall(ProgramDialog::FindUsers)); }},
      {kBarContent, menucmd::kHomePage,
       [webRoot](ViewServices& s, ViewHost&) { return Called(s, "page " + webRoot + "vorn.html"); }},
      {kBarShare, menucmd::kServiceStatus, [](ViewServices& s, ViewHost&) { return Called(s, "status"); }},
      {kBarRecords, menucmd::kBrowseHistory,
       [](ViewServices&, ViewHost& h) { return h.GetLeftView()->GetCurrentPage() == CLeftView::kHistory; }},
      {kBarHelp, menucmd::kPointsRules, [](ViewServices& s, ViewHost&) { return TextShown(s, GBK(" Vorn积分规则 ")); }},
      {kBarHelp, menucmd::kAbout,
       [](ViewServices& s, ViewHost&) { return TextShown(s, GBK(" 版本说明 ")) && Called(s, "dialog about"); }},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << ", command " << c.command);
    host_->GetLeftView()->ShowPage(CLeftView::kFriends);
    services_->calls.list.clear();
    Choose(c.button, c.command);
    EXPECT_TRUE(driver_.RunUntil([&] { return c.done(*services_, *host_); }));
    CColorButton* button = Bar()->GetButton(c.button);
    ASSERT_TRUE(driver_.RunUntil([button] { return !button->IsMenuOpen(); }));
  }
}

// The pointer moves from one submenu's item straight to another's: the open submenu is replaced by
// the new one, beside its own item, and what it shows is what a click runs.
TEST_F(MenuBarDlgTest, MovingToAnotherSubmenuItemShowsThatSubmenu) {
  SkinPopupMenu* menu = OpenMenuOf(kBarRecords);
  ASSERT_NE(menu, nullptr);
  const PopupMenuModel model = MenuBarMenu(kBarRecords);
  const int points = 0;
  const int served = 3;
  ASSERT_EQ(model.Items()[served].text, GBK("被下载记录"));
  PointAt(menu, 0, points);
  ASSERT_TRUE(driver_.RunUntil([menu] { return menu->LevelCount() == 2 && menu->Level(1)->IsShown(); }));
  ASSERT_EQ(menu->Level(1)->Menu().Items()[0].id, menucmd::kPointsRecord);

  PointAt(menu, 0, served);
  ASSERT_TRUE(driver_.RunUntil([menu] { return menu->LevelCount() == 2 && menu->Level(1)->IsShown(); }));
  SkinMenuWindow* submenu = menu->Level(1);
  EXPECT_EQ(submenu->Menu().Items()[0].id, menucmd::kServedLog) << "the served log's submenu, not the points' one";
  const wxRect item = menu->Level(0)->ItemScreenRect(served);
  const wxRect shown = submenu->GetScreenRect();
  EXPECT_LE(std::abs(shown.y - item.y), item.height) << "beside its own item";

  std::ofstream(services_->home / "report.txt") << "served\n";
  services_->calls.list.clear();
  PointAt(menu, 1, 0);
  driver_.Input().MouseClick();
  EXPECT_TRUE(driver_.RunUntil([this] { return TextShown(*services_, GBK(" 被下载日志 ")); }));
}

TEST_F(MenuBarDlgTest, ThePlainButtonsActAtOnce) {
  const std::pair<int, std::string> calls[] = {
      {kBarRefresh, "refresh"}, {kBarBack, "back"}, {kBarForward, "forward"}, {kBarUpload, "status"}};
  for (const auto& [id, call] : calls) {
    ClickAt(Bar()->GetButton(id));
    EXPECT_TRUE(WaitFor(call)) << id;
  }
  const std::pair<int, int> pages[] = {
      {kBarDirectory, CLeftView::kShare}, {kBarHistory, CLeftView::kHistory}, {kBarSites, CLeftView::kFriends}};
  for (const auto& [id, page] : pages) {
    ClickAt(Bar()->GetButton(id));
    EXPECT_TRUE(driver_.RunUntil([this, page = page] { return host_->GetLeftView()->GetCurrentPage() == page; })) << id;
  }
}

}  // namespace
}  // namespace viewtest

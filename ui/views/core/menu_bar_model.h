#pragma once
// The button bar under the top pane's advertisement strip, apart from its window: its sixteen
// buttons with their captions, tooltips and menus, and where they stand. What each menu command
// and plain button does is in menu_bar_actions.h. The texts are GBK.

#include <string>
#include <utility>
#include <vector>

#include "common/user_id.h"
#include "ui/core/pixel_rect.h"
#include "ui/core/popup_menu_model.h"

// The buttons' ids.
enum MenuBarButtonId : int {
  kBarOperate = 1000,
  kBarSettings = 1001,
  kBarHelp = 1002,
  kBarPersonal = 1003,
  kBarFriends = 1004,
  kBarContent = 1005,
  kBarShare = 1006,
  kBarHistory = 1007,
  kBarForward = 1008,
  kBarBack = 1009,
  kBarUpload = 1010,
  kBarForum = 1011,
  kBarRefresh = 1012,
  kBarDirectory = 1013,
  kBarSites = 1014,
  kBarRecords = 1015,
};

struct MenuBarButton {
  int id = 0;
  std::string caption{};
  std::string tooltip;  // empty for the menu buttons
  bool hasMenu = false;
};
// The sixteen buttons, by id.
const std::vector<MenuBarButton>& MenuBarButtons();
// The menu a button pops, with every item's shown text and picture; empty for a plain button.
PopupMenuModel MenuBarMenu(int buttonId);

// Where the buttons stand in the bar, all at row `top` and `height` high: the eight menu
// buttons side by side from x 4, `width` wide each; after a gap of two buttons the refresh, back
// and forward buttons at their own widths; after another gap of two the five page buttons.
struct MenuBarMetrics {
  int width = 0;
  int height = 0;
  int top = 2;
  int refreshWidth = 0;
  int backWidth = 0;
  int forwardWidth = 0;
};
std::vector<std::pair<int, PixelRect>> LayOutMenuBar(const MenuBarMetrics& m);

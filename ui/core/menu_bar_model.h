#pragma once
// The button bar under the top pane's advertisement strip, apart from its window: its sixteen
// buttons with their captions, tooltips and menus, where they stand, and what each menu command
// and plain button does (MenuBarCommand). The texts are GBK.

#include <string>
#include <utility>
#include <vector>

#include "common/user_id.h"
#include "ui/core/pixel_rect.h"
#include "ui/core/popup_menu_model.h"
#include "ui/core/program_dialogs.h"
#include "ui/core/remote_ui_settings.h"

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

// What a command of the bar's menus, or a click on a plain button, does.
enum class BarActionKind {
  None,
  Dialog,           // run `dialog`
  OpenPage,         // `text` in a page of the right view
  OpenOutside,      // `text`, a web address, with the desktop's opener
  OpenProgramFile,  // `text`, a file of the program folder, with the desktop's opener
  OpenNewVersion,   // the new-version download address of the remote settings, outside
  OpenContact,      // the contact address of the remote settings, outside
  RestartService,   // stop the service (the main frame starts it again)
  Close,            // the main window's close path
  ChangeSkin,       // to the skin `text`
  LeftPage,         // left page `number` (0 friends, 1 share, 2 personal, 3 history)
  LeftPageDialog,   // left page `number`, then run `dialog`
  AddFriendGroup,   // the friends page, then its add-group command
  ServiceStatus,    // the service (upload) status page of the right view
  TextPage,         // a text page titled `caption` of the file `text` of the program folder
  TextPageDialog,   // that, then run `dialog`
  ConfirmDelete,    // ask `caption`; on OK delete the file `text` of the program folder
  HistoryBranch,    // the history page's branch `number`
  ClearHistory,     // ask `caption`; on OK clear the history `number`
  Recommendation,   // the personal recommendation page
  Recompute,        // compute the personal recommendation again
  Back,
  Forward,
  Refresh,
};
struct MenuBarAction {
  BarActionKind kind = BarActionKind::None;
  ProgramDialog dialog = ProgramDialog::Login;
  int number = 0;
  std::string text{};
  std::string caption{};
};

// What the actions are made of: the web roots and the user id read from "config.xml". Files
// of the program folder are named relative to it ("Doc\\AccountRule.txt").
struct MenuBarEnvironment {
  WebRoots roots;
  UserId configUserId;
};
MenuBarAction MenuBarCommand(int command, const MenuBarEnvironment& env);

// The product's own pages that the commands open.
extern const char kRegistrationPage[];
extern const char kCoursePage[];
extern const char kVideoPage[];
// The personal recommendation page below the program folder.
inline constexpr const char kRecommendationPage[] = "History\\tj1.html";

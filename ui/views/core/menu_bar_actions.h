#pragma once
// What each command of the button bar's menus (menu_command_ids.h), and a click on each of its
// plain buttons (MenuBarButtonId), does: one table from the id to its action, which
// MenuBarCommands carries out. The texts are GBK.

#include <cstdint>
#include <string>

#include "common/user_id.h"
#include "ui/core/program_dialogs.h"
#include "ui/core/remote_ui_settings.h"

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
// The action of a menu command or a plain button's id; None for any other id.
MenuBarAction MenuBarCommand(int command, const MenuBarEnvironment& env);

// The product's own pages that the commands open.
extern const char kRegistrationPage[];
extern const char kCoursePage[];
extern const char kVideoPage[];
// The personal recommendation page below the program folder.
inline constexpr const char kRecommendationPage[] = "History\\tj1.html";

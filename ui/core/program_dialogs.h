#pragma once
// The modal dialogs that the main window's menus and buttons open, named apart from their
// windows (they come from the settings, files and people parts of the program).

#include <string>

enum class ProgramDialog {
  Login,
  SystemSettings,
  ServiceSettings,
  About,
  PersonalInfo,
  Wealth,
  FindUsers,
  AddFriend,
  ChangeShareRoot,
  AddShareFolder,
};

// The dialog's name as its menu item gives it (GBK): "登录", "查看我的财富", ...
std::string ProgramDialogName(ProgramDialog dialog);

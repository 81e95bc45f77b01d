#pragma once
// The modal dialogs that the main window's menus and buttons open, named apart from their
// windows (they come from the settings, files and people parts of the program).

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

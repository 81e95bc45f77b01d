#pragma once
// The modal dialogs that the main window's menus and buttons open, named apart from their
// windows (they come from the settings, files and people parts of the program), and the text
// that says a window is not built yet.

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

// The program's message box for a window that is not built yet: caption "提示" and the text
// "此功能尚未完成：" + window + "还没有做好。" (GBK; window names it, e.g. "“登录”窗口").
const std::string& NotBuiltYetCaption();
std::string NotBuiltYetText(const std::string& window);
// "“" + name + "”窗口".
std::string WindowCalled(const std::string& name);

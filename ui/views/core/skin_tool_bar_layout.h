#pragma once
// The skinned toolbar's model: its eight picture buttons with their labels and what a click on
// each does, where they stand (each button 4 pixels after the one before, its label 2 to 18
// pixels below it), which button a point hits, and the two menus it pops up.

#include <string>

#include "ui/core/pixel_rect.h"
#include "ui/core/popup_menu_model.h"

inline constexpr int kToolBarButtonCount = 8;

enum class ToolBarAction {
  Login,              // the log-in dialog
  OpenHome,           // the product's home page in the right view
  ShowSharePage,      // the left view's share page
  ShowServiceStatus,  // the right view's service status page
  OpenForum,          // the home page followed by "bbs.html"
  OpenCourse,         // the web site's "realcourse.html"
  SettingsMenu,       // the settings menu
  AboutMenu,          // the help menu
};

struct ToolBarButton {
  const char* name;   // the pictures "toolbar\" + name + "BtnOut.bmp", "BtnIn.bmp", "BtnPress.bmp"
  std::string label;  // GBK
  ToolBarAction action;
};
const ToolBarButton& GetToolBarButton(int index);

// button: the size of the first button's normal picture.
PixelSize ToolBarPreferredSize(PixelSize button);
PixelRect ToolBarButtonRect(int index, PixelSize button);
PixelRect ToolBarLabelRect(int index, PixelSize button);
// The button under a point, -1 for none: for hovering the button's own height counts, for
// pressing and releasing the whole height of the bar.
int ToolBarHoverHit(PixelPoint point, PixelSize button);
int ToolBarPressHit(PixelPoint point, PixelSize button, int clientHeight);
// Where a button's menu opens, in client coordinates: under its left edge, 2 pixels below the bar.
PixelPoint ToolBarMenuPoint(int index, PixelSize button, int clientHeight);

// The settings menu ("系统设置", "修改共享目录", "转到共享设置页面") and the help menu ("关于Vorn", the
// rules of points and of punishments, the user's guide), with the button bar's command numbers.
PopupMenuModel ToolBarSettingsMenu();
PopupMenuModel ToolBarAboutMenu();

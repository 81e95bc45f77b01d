#pragma once
// The bottom bar of the main window apart from its window: the start menu and what its commands
// and the bar's buttons do, the online count's text, the introduction line's text and address,
// and where the buttons and labels stand. Texts are GBK.

#include <cstdint>
#include <string>

#include "ui/core/pixel_rect.h"
#include "ui/core/popup_menu_model.h"
#include "ui/core/program_dialogs.h"

enum BottomBarId : int {
  kBottomStart = 12304,
  kBottomOneFrame = 12305,
  kBottomTwoFrame = 12306,
  // The bar's small menu buttons, which no window makes; their commands still run.
  kBottomEditMyInfo = 12307,
  kBottomChangeShareRoot = 12308,
  kBottomFindUsers = 12309,
};

// The bar's own window message (not a registered one): another window asks it to open the web
// address on the clipboard in the right pane.
inline constexpr uint32_t kOpenClipboardAddressMessage = 9999;

// The start menu as it opens: its items (menu_command_ids.h) in their order, each with its shown
// text and picture.
PopupMenuModel StartMenu();

enum class BottomActionKind {
  None,
  OpenStartMenu,
  Layout,    // download pane shown (`number` 1) or hidden (0), then the left pane shown
  Dialog,    // run `dialog`
  LeftPage,  // the left view's page `number`
  MisClick,  // the box "点错了" (caption "错误")
};
struct BottomAction {
  BottomActionKind kind = BottomActionKind::None;
  ProgramDialog dialog = ProgramDialog::Login;
  int number = 0;
};
// What a start-menu command or a button of the bar does; None for any other id.
BottomAction BottomBarCommand(int command);

// The online count: "在线:" and the number as the service's answer wrote it; "在线:未知" before
// any is known (one form, with the ASCII colon, from the start on).
std::string OnlineCountText(const std::string& users);
const std::string& OnlineUnknownText();

// The introduction line "$title$#address#": true with both when the text has the two signs
// (ParseTextAd); false, with both untouched, otherwise.
bool ParseIntroduce(const std::string& text, std::string& title, std::string& address);
// The line the bar starts with, and its tooltip.
std::string BuiltInIntroduce();
inline constexpr const char kProductHome[] = "http://127.0.0.1/";

// Where the bar's windows stand in a client area width x height; bandHeight is the height of
// "pic\viewBottomBk.bmp", the buttons hang from its top.
struct BottomBarLayout {
  PixelRect start;
  PixelRect oneFrame;
  PixelRect twoFrame;
  PixelRect introduce;
  PixelRect online;
};
BottomBarLayout LayOutBottomBar(int width, int height, int bandHeight);

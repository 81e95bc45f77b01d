/*
 * Holds the bottom bar's fixed data and arithmetic, with no window calls. An id picked in the
 * start menu or sent by a button goes through BottomBarCommand, which answers a description of
 * what to do; the caller carries it out. The text functions make the labels, and LayOutBottomBar
 * places everything from the client size and the band's height.
 */
#include "ui/core/bottom_bar_model.h"

#include <unordered_map>

#include "common/gbk_text.h"
#include "ui/core/menu_command_ids.h"
#include "ui/core/web_helpers.h"

using namespace menucmd;

PopupMenuModel StartMenu() {
  // The dividing line is an ordinary command without a picture, so it can be chosen; its id leads
  // to MisClick in BottomBarCommand.
  PopupMenuModel menu;
  menu.AddCommand(kStartAddShareFolder, GBK("增加共享目录"), "pic\\bottomMenuPic\\addShareDirOut.bmp")
      .AddCommand(kStartChangeShareRoot, GBK("改变共享目录"), "pic\\bottomMenuPic\\changeShareDirOut.bmp")
      .AddCommand(kStartFindUsers, GBK("查找在线用户"), "pic\\bottomMenuPic\\findUserOut.bmp")
      .AddCommand(kStartEditMyInfo, GBK("修改个人信息"), "pic\\bottomMenuPic\\changeMyInfoOut.bmp")
      .AddCommand(kStartAddFriend, GBK("添加本地好友"), "pic\\bottomMenuPic\\addFriendOut.bmp")
      .AddCommand(kStartMisClick, GBK("--分割线--"))
      .AddCommand(kStartMyWealth, GBK("查看我的财富"), "pic\\bottomMenuPic\\accountRecordOut.bmp")
      .AddCommand(kStartMyInfo, GBK("查看我的信息"), "pic\\bottomMenuPic\\myinfo.bmp")
      .AddCommand(kStartLocalFolders, GBK("查看本地目录"), "pic\\bottomMenuPic\\directory.bmp")
      .AddCommand(kStartHistory, GBK("查看历史记录"), "pic\\bottomMenuPic\\history.bmp")
      .AddCommand(kStartSites, GBK("下载站点列表"), "pic\\bottomMenuPic\\sites.bmp");
  return menu;
}

BottomAction BottomBarCommand(int command) {
  using K = BottomActionKind;
  // The fields an action doesn't use hold fillers, so a caller must look at kind before it reads
  // dialog or number.
  const auto dialog = [](ProgramDialog d) { return BottomAction{K::Dialog, d}; };
  const auto left = [](int n) { return BottomAction{K::LeftPage, {}, n}; };
  // Built once, at the first call. Menu and button ids share this one table, so they must all
  // differ; a button and a menu item with the same effect each have an entry.
  static const std::unordered_map<int, BottomAction> actions = {
      {kBottomStart, {K::OpenStartMenu}},
      {kBottomOneFrame, {K::Layout, {}, 0}},
      {kBottomTwoFrame, {K::Layout, {}, 1}},
      {kBottomEditMyInfo, dialog(ProgramDialog::PersonalInfo)},
      {kBottomChangeShareRoot, dialog(ProgramDialog::ChangeShareRoot)},
      {kBottomFindUsers, dialog(ProgramDialog::FindUsers)},
      {kStartMyWealth, dialog(ProgramDialog::Wealth)},
      {kStartAddFriend, dialog(ProgramDialog::AddFriend)},
      {kStartAddShareFolder, dialog(ProgramDialog::AddShareFolder)},
      {kStartEditMyInfo, dialog(ProgramDialog::PersonalInfo)},
      {kStartChangeShareRoot, dialog(ProgramDialog::ChangeShareRoot)},
      {kStartFindUsers, dialog(ProgramDialog::FindUsers)},
      {kStartSites, left(0)},
      {kStartLocalFolders, left(1)},
      {kStartMyInfo, left(2)},
      {kStartHistory, left(3)},
      {kStartMisClick, {K::MisClick}},
  };
  const auto action = actions.find(command);
  // An unknown id gets the default action: kind None, though its dialog field reads Login.
  return action == actions.end() ? BottomAction{} : action->second;
}

std::string OnlineCountText(const std::string& users) { return GBK("在线:") + users; }
const std::string& OnlineUnknownText() { return GBK("在线:未知"); }

bool ParseIntroduce(const std::string& text, std::string& title, std::string& address) {
  return ParseTextAd(text, title, address);
}

std::string BuiltInIntroduce() {
  // Written in the "$title$#address#" form that ParseIntroduce takes. kProductHome ends in a
  // slash, so the page name follows directly.
  return "$" + GBK("欢迎您使用OrvikVorn") + "$#" + std::string(kProductHome) + "vorn.html#";
}

BottomBarLayout LayOutBottomBar(int width, int height, int bandHeight) {
  // The buttons hang from the band's top: height 100 and band 30 give t = 70, so the start button
  // runs from row 76 to 99. The two labels use fixed rows from the client's top instead, and the
  // count moves with the right edge: at width 800 it starts at 700.
  const int t = height - bandHeight;
  BottomBarLayout l;
  l.start = {10, t + 6, 80, height - 1};
  l.oneFrame = {90, t + 8, 110, height - 2};
  l.twoFrame = {115, t + 8, 135, height - 2};
  l.introduce = PixelRect::FromSize(250, 3, 400, 15);
  l.online = {width - 100, 3, width, 18};
  return l;
}

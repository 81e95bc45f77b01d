#include "ui/core/bottom_bar_model.h"

#include "common/gbk_text.h"
#include "ui/core/web_helpers.h"

PopupMenuModel StartMenu() {
  PopupMenuModel menu;
  menu.AddCommand(32889, GBK("增加共享目录"), "pic\\bottomMenuPic\\addShareDirOut.bmp")
      .AddCommand(32891, GBK("改变共享目录"), "pic\\bottomMenuPic\\changeShareDirOut.bmp")
      .AddCommand(32892, GBK("查找在线用户"), "pic\\bottomMenuPic\\findUserOut.bmp")
      .AddCommand(32890, GBK("修改个人信息"), "pic\\bottomMenuPic\\changeMyInfoOut.bmp")
      .AddCommand(32886, GBK("添加本地好友"), "pic\\bottomMenuPic\\addFriendOut.bmp")
      .AddCommand(32897, GBK("--分割线--"))
      .AddCommand(32885, GBK("查看我的财富"), "pic\\bottomMenuPic\\accountRecordOut.bmp")
      .AddCommand(32895, GBK("查看我的信息"), "pic\\bottomMenuPic\\myinfo.bmp")
      .AddCommand(32894, GBK("查看本地目录"), "pic\\bottomMenuPic\\directory.bmp")
      .AddCommand(32896, GBK("查看历史记录"), "pic\\bottomMenuPic\\history.bmp")
      .AddCommand(32893, GBK("下载站点列表"), "pic\\bottomMenuPic\\sites.bmp");
  return menu;
}

BottomAction BottomBarCommand(int command) {
  using K = BottomActionKind;
  const auto dialog = [](ProgramDialog d) { return BottomAction{K::Dialog, d}; };
  const auto left = [](int n) { return BottomAction{K::LeftPage, {}, n}; };
  switch (command) {
    case kBottomStart:
      return {K::OpenStartMenu};
    case kBottomOneFrame:
      return {K::Layout, {}, 0};
    case kBottomTwoFrame:
      return {K::Layout, {}, 1};
    case 32885:
      return dialog(ProgramDialog::Wealth);
    case 32886:
      return dialog(ProgramDialog::AddFriend);
    case 32889:
      return dialog(ProgramDialog::AddShareFolder);
    case 32890:
    case 12307:
      return dialog(ProgramDialog::PersonalInfo);
    case 32891:
    case 12308:
      return dialog(ProgramDialog::ChangeShareRoot);
    case 32892:
    case 12309:
      return dialog(ProgramDialog::FindUsers);
    case 32893:
      return left(0);
    case 32894:
      return left(1);
    case 32895:
      return left(2);
    case 32896:
      return left(3);
    case 32897:
      return {K::MisClick};
    default:
      return {};
  }
}

std::string OnlineCountText(const std::string& users) { return GBK("在线:") + users; }
const std::string& OnlineUnknownText() { return GBK("在线:未知"); }

bool ParseIntroduce(const std::string& text, std::string& title, std::string& address) {
  return ParseTextAd(text, title, address);
}

std::string BuiltInIntroduce() {
  return "$" + GBK("欢迎您使用OrvikVorn") + "$#" + std::string(kProductHome) + "vorn.html#";
}

BottomBarLayout LayOutBottomBar(int width, int height, int bandHeight) {
  const int t = height - bandHeight;
  BottomBarLayout l;
  l.start = {10, t + 6, 80, height - 1};
  l.oneFrame = {90, t + 8, 110, height - 2};
  l.twoFrame = {115, t + 8, 135, height - 2};
  l.introduce = PixelRect::FromSize(250, 3, 400, 15);
  l.online = {width - 100, 3, width, 18};
  return l;
}

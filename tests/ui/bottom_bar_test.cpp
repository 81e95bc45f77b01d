// The bottom bar: the start menu and the command table, the online count in one form, the
// introduction line, and where the buttons stand.

#include "ui/core/bottom_bar_model.h"
#include "ui/core/menu_command_ids.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

using K = BottomActionKind;

// An item of the start menu's second pop-up, which is never shown: it does nothing.
constexpr int kNeverShownItem = 32887;

TEST(BottomBarTest, StartMenuAndCommands) {
  const PopupMenuModel menu = StartMenu();
  const int order[] = {menucmd::kStartAddShareFolder, menucmd::kStartChangeShareRoot,
                       menucmd::kStartFindUsers,      menucmd::kStartEditMyInfo,
                       menucmd::kStartAddFriend,      menucmd::kStartMisClick,
                       menucmd::kStartMyWealth,       menucmd::kStartMyInfo,
                       menucmd::kStartLocalFolders,   menucmd::kStartHistory,
                       menucmd::kStartSites};
  ASSERT_EQ(menu.Items().size(), 11u);
  for (size_t i = 0; i < 11; ++i) {
    const MenuItem& item = menu.Items()[i];
    EXPECT_EQ(item.id, order[i]);
    EXPECT_NE(BottomBarCommand(item.id).kind, K::None) << item.id;
    EXPECT_EQ(item.picture.empty(), item.id == menucmd::kStartMisClick) << item.id;  // the mistaken item has no picture
  }
  EXPECT_EQ(menu.Items()[1].text, GBK("改变共享目录"));
  EXPECT_EQ(menu.Items()[10].text, GBK("下载站点列表"));

  struct Case {
    int command;
    K kind;
    int number;
    ProgramDialog dialog;
  };
  const Case cases[] = {
      {kBottomStart, K::OpenStartMenu, 0, ProgramDialog::Login},
      {kBottomOneFrame, K::Layout, 0, ProgramDialog::Login},
      {kBottomTwoFrame, K::Layout, 1, ProgramDialog::Login},
      {menucmd::kStartMyWealth, K::Dialog, 0, ProgramDialog::Wealth},
      {menucmd::kStartAddFriend, K::Dialog, 0, ProgramDialog::AddFriend},
      {menucmd::kStartAddShareFolder, K::Dialog, 0, ProgramDialog::AddShareFolder},
      {menucmd::kStartEditMyInfo, K::Dialog, 0, ProgramDialog::PersonalInfo},
      {kBottomEditMyInfo, K::Dialog, 0, ProgramDialog::PersonalInfo},
      {menucmd::kStartChangeShareRoot, K::Dialog, 0, ProgramDialog::ChangeShareRoot},
      {kBottomChangeShareRoot, K::Dialog, 0, ProgramDialog::ChangeShareRoot},
      {menucmd::kStartFindUsers, K::Dialog, 0, ProgramDialog::FindUsers},
      {kBottomFindUsers, K::Dialog, 0, ProgramDialog::FindUsers},
      {menucmd::kStartSites, K::LeftPage, 0, ProgramDialog::Login},
      {menucmd::kStartLocalFolders, K::LeftPage, 1, ProgramDialog::Login},
      {menucmd::kStartMyInfo, K::LeftPage, 2, ProgramDialog::Login},
      {menucmd::kStartHistory, K::LeftPage, 3, ProgramDialog::Login},
      {menucmd::kStartMisClick, K::MisClick, 0, ProgramDialog::Login},
      {kNeverShownItem, K::None, 0, ProgramDialog::Login},
  };
  for (const Case& c : cases) {
    const BottomAction a = BottomBarCommand(c.command);
    EXPECT_EQ(a.kind, c.kind) << c.command;
    EXPECT_EQ(a.number, c.number) << c.command;
    EXPECT_EQ(a.dialog, c.dialog) << c.command;
  }
}

TEST(BottomBarTest, OnlineCountHasOneForm) {
  // The form the answers give ("在线:" with the ASCII colon), from the start on.
  const std::string prefix = GBK("在线:");
  EXPECT_EQ(OnlineUnknownText(), prefix + GBK("未知"));
  EXPECT_EQ(OnlineCountText("0"), prefix + "0");
  EXPECT_EQ(OnlineCountText("12345"), prefix + "12345");
}

TEST(BottomBarTest, IntroductionLine) {
  struct Case {
    std::string text;
    bool parsed;
    std::string title;
    std::string address;
  };
  const Case cases[] = {
      {"$Hello$#http://a.test/x#", true, "Hello", "http://a.test/x"},
      {"pre$He$llo$ #http://a.test/#x#", true, "He$llo", "http://a.test/#x"},
      {"Hello #http://a.test/#", false, "old", "old"},  // no dollar signs: nothing changes
      {"$Hello$ http://a.test/", false, "old", "old"},
      {"plain text", false, "old", "old"},
  };
  for (const Case& c : cases) {
    std::string title = "old", address = "old";
    EXPECT_EQ(ParseIntroduce(c.text, title, address), c.parsed) << c.text;
    EXPECT_EQ(title, c.title) << c.text;
    EXPECT_EQ(address, c.address) << c.text;
  }
  std::string title, address;
  ASSERT_TRUE(ParseIntroduce(BuiltInIntroduce(), title, address));
  EXPECT_EQ(title, GBK("欢迎您使用OrvikVorn"));
  EXPECT_EQ(address, std::string(kProductHome) + "vorn.html");
}

TEST(BottomBarTest, ButtonsFitTheirPictures) {
  const BottomBarLayout l = LayOutBottomBar(1152, 21, 24);
  EXPECT_EQ(l.start, (PixelRect{10, 3, 80, 20}));      // 70 x 17
  EXPECT_EQ(l.oneFrame, (PixelRect{90, 5, 110, 19}));  // 20 x 14
  EXPECT_EQ(l.twoFrame, (PixelRect{115, 5, 135, 19}));
  EXPECT_EQ(l.introduce, (PixelRect{250, 3, 650, 18}));
  EXPECT_EQ(l.online, (PixelRect{1052, 3, 1152, 18}));
}

}  // namespace

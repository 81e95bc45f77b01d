/*
 * Describes the button bar as plain data: the buttons with their texts, the popup menu behind a
 * menu button, and the rectangle of each button. The button list is built once and shared, while
 * MenuBarMenu builds a fresh menu on each call. The three parts are tied together by button ids
 * alone, so a new button needs an entry in the list and in the layout, and one with a menu also
 * needs a builder in MenuBarMenu.
 */
#include "ui/views/core/menu_bar_model.h"

#include <unordered_map>

#include "common/gbk_text.h"
#include "ui/core/menu_command_ids.h"

namespace {

// A null tooltip becomes an empty text; the buttons that open a menu pass null.
MenuBarButton Button(int id, const char* caption, const char* tooltip, bool hasMenu) {
  return {id, InternGbkLiteral(caption), tooltip ? InternGbkLiteral(tooltip) : std::string(), hasMenu};
}

}  // namespace

// The order here is not the order on screen, which LayOutMenuBar sets. A button marked as having a
// menu must also be in the table of MenuBarMenu, or its menu comes out empty.
const std::vector<MenuBarButton>& MenuBarButtons() {
  static const std::vector<MenuBarButton> buttons = {
      Button(kBarOperate, "操作", nullptr, true),
      Button(kBarSettings, "设置", nullptr, true),
      Button(kBarHelp, "帮助", nullptr, true),
      Button(kBarPersonal, "个人", nullptr, true),
      Button(kBarFriends, "好友", nullptr, true),
      Button(kBarContent, "内容", nullptr, true),
      Button(kBarShare, "共享", nullptr, true),
      Button(kBarHistory, "历史", "查看下载,搜索,浏览的历史纪录", false),
      Button(kBarForward, "前进=> |", "二次更多结果搜索,或者转到下一个已打开的页面", false),
      Button(kBarBack, " <=后退", "返回上一个打开的页面", false),
      Button(kBarUpload, "上传", "当前被下载情况,对外共享服务实时信息", false),
      Button(kBarForum, "论坛", "Orvik论坛,可以提交问题,讨论,交友", false),
      Button(kBarRefresh, "| 刷新", "刷新已经打开的网页,站点,搜索结果", false),
      Button(kBarDirectory, "目录", "本地的共享,保存目录", false),
      Button(kBarSites, "站点", "浏览可下载的站点,好友,邻居等", false),
      Button(kBarRecords, "记录", nullptr, true),
  };
  return buttons;
}

namespace {

using namespace menucmd;

// Entries appear in the order of the chained calls. Each id must also have an action in the table
// of menu_bar_actions.cpp, or choosing the entry does nothing.
PopupMenuModel OperateMenu() {
  PopupMenuModel menu;
  menu.AddCommand(kLogin, GBK("登录"), "menu\\login.bmp")
      .AddCommand(kRegister, GBK("注册新ID"), "menu\\register.bmp")
      .AddCommand(kRestartService, GBK("重启后台"), "menu\\rstsvr.bmp")
      .AddCommand(kExit, GBK("退出"), "menu\\close.bmp");
  return menu;
}

// The skin list is filled first and then moved into its parent, so it must not be used after
// AddSubmenu.
PopupMenuModel SettingsMenu() {
  PopupMenuModel skins;
  skins.AddCommand(kSkinSea, GBK("深海蓝"), "menu\\seaSkin.bmp")
      .AddCommand(kSkinOlive, GBK("橄榄绿"), "menu\\oliveSkin.bmp")
      .AddCommand(kSkinPink, GBK("玫瑰红"), "menu\\pinkSkin.bmp");
  PopupMenuModel menu;
  menu.AddCommand(kSystemSettings, GBK("启动和运行设置"), "menu\\sysSetting.bmp")
      .AddCommand(kServiceSettings, GBK("服务和下载设置"), "menu\\particularSetting.bmp")
      .AddSubmenu(GBK("换肤"), std::move(skins));
  return menu;
}

// The first and last entries both lead to left page 2; the last one then runs the wealth dialog as
// well.
PopupMenuModel PersonalMenu() {
  PopupMenuModel menu;
  menu.AddCommand(kPersonalPage, GBK("转到个人信息页面"), "menu\\personalPage.bmp")
      .AddCommand(kEditMyInfo, GBK("修改我的资料"), "menu\\changeMyInfo.bmp")
      .AddCommand(kMyWealth, GBK("查看我的财富"), "menu\\account.bmp");
  return menu;
}

PopupMenuModel FriendsMenu() {
  PopupMenuModel menu;
  menu.AddCommand(kFriendsPage, GBK("转到好友管理页面"), "menu\\friendPage.bmp")
      .AddCommand(kFindUsers, GBK("查找在线用户"), "menu\\findUser.bmp")
      .AddCommand(kAddFriend, GBK("添加好友"), "menu\\addFriend.bmp")
      .AddCommand(kAddFriendGroup, GBK("添加好友分组"), "menu\\addFriend.bmp");
  return menu;
}

// The video entry stands apart below the separator. It has no picture, and its caption is plain
// ASCII, which reads the same in GBK and so needs no conversion.
PopupMenuModel ContentMenu() {
  PopupMenuModel menu;
  menu.AddCommand(kHomePage, GBK("Vorn主页"), "menu\\vornWeb.bmp")
      .AddCommand(kForum, GBK("Vorn BBS"), "menu\\forum.bmp")
      .AddCommand(kSeeds, GBK("Vorn种子"), "menu\\seed.bmp")
      .AddCommand(kDisclaimer, GBK("Vorn免责"), "menu\\vornWeb.bmp")
      .AddCommand(kQuestions, GBK("常见问题"), "menu\\question.bmp")
      .AddCommand(kRecommendation, GBK("个性化推荐"), "menu\\tj.bmp")
      .AddCommand(kRecomputeRecommendation, GBK("更新个性化推荐"), "menu\\rtj.bmp")
      .AddCommand(kWebSearch, GBK("Orvik搜索"), "menu\\orvik.bmp")
      .AddCommand(kCourses, GBK("大学课程在线"), "menu\\course.bmp")
      .AddCommand(kTelevision, GBK("网络电视"), "menu\\dogrid.bmp")
      .AddCommand(kNewVersion, GBK("下载新版Vorn"), "menu\\newVersion.bmp")
      .AddCommand(kBugReport, GBK("bug汇报"), "menu\\bugReport.bmp")
      .AddCommand(kContactUs, GBK("联系我们"), "menu\\connectUs.bmp")
      .AddSeparator()
      .AddCommand(kVideo, "VornVOD");
  return menu;
}

// The service status entry leads to the same page as the upload button, and the first entry to the
// same left page as the directory button.
PopupMenuModel ShareMenu() {
  PopupMenuModel menu;
  menu.AddCommand(kSharePage, GBK("本地共享目录"), "menu\\sharePage.bmp")
      .AddCommand(kChangeShareRoot, GBK("修改共享目录"), "menu\\changeShareDir.bmp")
      .AddCommand(kAddShareFolder, GBK("增加共享目录"), "menu\\addShareDir.bmp")
      .AddCommand(kServiceStatus, GBK("当前被下载状态"), "menu\\serviceState.bmp")
      .AddCommand(kSensitiveFiles, GBK("查看敏感文件列表"), "menu\\tj.bmp");
  return menu;
}

// The user guide goes to the desktop's opener, while the other three load text pages, the first
// followed by the About dialog.
PopupMenuModel HelpMenu() {
  PopupMenuModel menu;
  menu.AddCommand(kAbout, GBK("关于Vorn"), "menu\\about.bmp")
      .AddCommand(kPointsRules, GBK("Vorn积分规则"), "menu\\accountRule.bmp")
      .AddCommand(kPenaltyRules, GBK("Vorn处罚规则"), "menu\\punishRule.bmp")
      .AddCommand(kUserGuide, GBK("Vorn使用指南"), "menu\\useHelp.bmp");
  return menu;
}

// Each submenu puts the entries that show a record before those that empty it. The usage submenu
// has three to show and four to clear, because its last entry clears all three histories at once.
PopupMenuModel RecordsMenu() {
  PopupMenuModel points, usage, messages, served;
  points.AddCommand(kPointsRecord, GBK("查看积分增减记录"), "menu\\accountRecord.bmp")
      .AddCommand(kClearPointsRecord, GBK("清空积分增减记录"), "menu\\clearRecord.bmp");
  usage.AddCommand(kSearchHistory, GBK("我的搜索记录"), "menu\\searchHis.bmp")
      .AddCommand(kBrowseHistory, GBK("我的浏览记录"), "menu\\browseHis.bmp")
      .AddCommand(kDownloadHistory, GBK("我的下载记录"), "menu\\downloadHis.bmp")
      .AddCommand(kClearSearchHistory, GBK("清空搜索记录"), "menu\\clearSearchHis.bmp")
      .AddCommand(kClearBrowseHistory, GBK("清空浏览记录"), "menu\\clearBrowseHis.bmp")
      .AddCommand(kClearDownloadHistory, GBK("清空下载记录"), "menu\\clearDownloadHis.bmp")
      .AddCommand(kClearAllHistory, GBK("清空所有记录"), "menu\\clearHistory.bmp");
  messages.AddCommand(kSystemMessages, GBK("查看消息记录"), "menu\\message.bmp")
      .AddCommand(kClearSystemMessages, GBK("清空消息记录"), "menu\\clearRecord.bmp");
  served.AddCommand(kServedLog, GBK("查看被下载日志"), "menu\\dldLog.bmp")
      .AddCommand(kClearServedLog, GBK("清空被下载日志"), "menu\\clearRecord.bmp");
  PopupMenuModel menu;
  menu.AddSubmenu(GBK("积分记录"), std::move(points))
      .AddSubmenu(GBK("使用记录"), std::move(usage))
      .AddSubmenu(GBK("消息记录"), std::move(messages))
      .AddSubmenu(GBK("被下载记录"), std::move(served));
  return menu;
}

}  // namespace

PopupMenuModel MenuBarMenu(int buttonId) {
  // Holds builder functions and not finished menus, so a menu is made only when its button asks
  // for it and the caller may change the result freely.
  static const std::unordered_map<int, PopupMenuModel (*)()> menus = {
      {kBarOperate, OperateMenu}, {kBarSettings, SettingsMenu}, {kBarPersonal, PersonalMenu},
      {kBarFriends, FriendsMenu}, {kBarContent, ContentMenu},   {kBarShare, ShareMenu},
      {kBarHelp, HelpMenu},       {kBarRecords, RecordsMenu},
  };
  const auto menu = menus.find(buttonId);
  // A plain button such as kBarHistory, or an unknown id, gets an empty menu.
  return menu == menus.end() ? PopupMenuModel() : menu->second();
}

// Places the buttons from left to right in three groups. With a width of 60 and refresh, back and
// forward widths of 70, 70 and 80, the menu buttons run from 4 to 484, refresh starts at 604,
// forward ends at 824, and the page buttons run from 944 to 1244. Nothing is fitted to the
// window's width.
std::vector<std::pair<int, PixelRect>> LayOutMenuBar(const MenuBarMetrics& m) {
  std::vector<std::pair<int, PixelRect>> places;
  // All buttons share one top and height; only the left edge and the width differ.
  const auto place = [&](int id, int x, int width) {
    places.emplace_back(id, PixelRect::FromSize(x, m.top, width, m.height));
  };
  const int w = m.width;
  const int menuButtons[] = {kBarOperate, kBarPersonal, kBarFriends,  kBarContent,
                             kBarShare,   kBarRecords,  kBarSettings, kBarHelp};
  // The bound must match the length of menuButtons, as the 5 below must match pageButtons.
  for (int i = 0; i < 8; ++i) place(menuButtons[i], 4 + i * w, w);
  // Eight menu buttons fill the first eight widths, so starting at the tenth leaves a gap of two.
  const int refresh = 4 + 10 * w;
  place(kBarRefresh, refresh, m.refreshWidth);
  place(kBarBack, refresh + m.refreshWidth, m.backWidth);
  place(kBarForward, refresh + m.refreshWidth + m.backWidth, m.forwardWidth);
  const int r = refresh + m.refreshWidth + m.backWidth + m.forwardWidth;
  const int pageButtons[] = {kBarSites, kBarForum, kBarDirectory, kBarUpload, kBarHistory};
  // The 2 leaves the same gap of two widths after the forward button.
  for (int i = 0; i < 5; ++i) place(pageButtons[i], r + (2 + i) * w, w);
  return places;
}

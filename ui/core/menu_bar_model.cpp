/*
 * Holds the button bar's fixed tables and turns a chosen command into a plain action record, doing
 * no window work itself. MenuBarButtons gives the captions and LayOutMenuBar the places, tied
 * together by the button id. A button with a menu leads to MenuBarMenu, whose items carry command
 * ids; those ids and the plain buttons' own ids go to MenuBarCommand, which returns a
 * MenuBarAction for the caller to carry out. The command ids are written as bare numbers, so a
 * change in one function must be matched in the other and in menucmd.
 */
#include "ui/core/menu_bar_model.h"

#include "common/gbk_text.h"

// Handed out with OpenOutside, while the two addresses below go through OpenPage; these three are
// fixed and don't depend on WebRoots.
const char kRegistrationPage[] = "http://127.0.0.1/vorn/register.jsp";
const char kCoursePage[] = "http://127.0.0.1/realcourse.html";
const char kVideoPage[] = "http://127.0.0.1/vod.html";

namespace {

// A null tooltip becomes an empty string and never reaches InternGbkLiteral.
MenuBarButton Button(int id, const char* caption, const char* tooltip, bool hasMenu) {
  return {id, InternGbkLiteral(caption), tooltip ? InternGbkLiteral(tooltip) : std::string(), hasMenu};
}

}  // namespace

const std::vector<MenuBarButton>& MenuBarButtons() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. The rows follow the ids without a gap, which makes a button's index its id minus 1000:
  // kBarHistory, 1007, is row 7.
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

// Builds a new model on each call, so the caller may change its copy. Plain buttons and unknown
// ids reach the default case and give an empty menu.
PopupMenuModel MenuBarMenu(int buttonId) {
  PopupMenuModel menu;
  switch (buttonId) {
    case kBarOperate:
      menu.AddCommand(32771, GBK("登录"), "menu\\login.bmp")
          .AddCommand(32817, GBK("注册新ID"), "menu\\register.bmp")
          .AddCommand(32871, GBK("重启后台"), "menu\\rstsvr.bmp")
          .AddCommand(32772, GBK("退出"), "menu\\close.bmp");
      break;
    // The braces give the local submenu its own scope; without them the later case labels would
    // jump over its initialization, which C++ doesn't allow.
    case kBarSettings: {
      PopupMenuModel skins;
      skins.AddCommand(32774, GBK("深海蓝"), "menu\\seaSkin.bmp")
          .AddCommand(32775, GBK("橄榄绿"), "menu\\oliveSkin.bmp")
          .AddCommand(32859, GBK("玫瑰红"), "menu\\pinkSkin.bmp");
      menu.AddCommand(32793, GBK("启动和运行设置"), "menu\\sysSetting.bmp")
          .AddCommand(32805, GBK("服务和下载设置"), "menu\\particularSetting.bmp")
          .AddSubmenu(GBK("换肤"), std::move(skins));
      break;
    }
    case kBarPersonal:
      menu.AddCommand(32776, GBK("转到个人信息页面"), "menu\\personalPage.bmp")
          .AddCommand(32777, GBK("修改我的资料"), "menu\\changeMyInfo.bmp")
          .AddCommand(32778, GBK("查看我的财富"), "menu\\account.bmp");
      break;
    case kBarFriends:
      menu.AddCommand(32780, GBK("转到好友管理页面"), "menu\\friendPage.bmp")
          .AddCommand(32781, GBK("查找在线用户"), "menu\\findUser.bmp")
          .AddCommand(32782, GBK("添加好友"), "menu\\addFriend.bmp")
          .AddCommand(32900, GBK("添加好友分组"), "menu\\addFriend.bmp");
      break;
    case kBarContent:
      // The last item's caption is plain ASCII, whose bytes are the same in GBK, so it does
      // without GBK(); it also has no picture.
      menu.AddCommand(32787, GBK("Vorn主页"), "menu\\vornWeb.bmp")
          .AddCommand(32786, GBK("Vorn BBS"), "menu\\forum.bmp")
          .AddCommand(32785, GBK("Vorn种子"), "menu\\seed.bmp")
          .AddCommand(32882, GBK("Vorn免责"), "menu\\vornWeb.bmp")
          .AddCommand(32788, GBK("常见问题"), "menu\\question.bmp")
          .AddCommand(32865, GBK("个性化推荐"), "menu\\tj.bmp")
          .AddCommand(32881, GBK("更新个性化推荐"), "menu\\rtj.bmp")
          .AddCommand(32816, GBK("Orvik搜索"), "menu\\orvik.bmp")
          .AddCommand(32789, GBK("大学课程在线"), "menu\\course.bmp")
          .AddCommand(32878, GBK("网络电视"), "menu\\dogrid.bmp")
          .AddCommand(32792, GBK("下载新版Vorn"), "menu\\newVersion.bmp")
          .AddCommand(32790, GBK("bug汇报"), "menu\\bugReport.bmp")
          .AddCommand(32791, GBK("联系我们"), "menu\\connectUs.bmp")
          .AddSeparator()
          .AddCommand(32899, "VornVOD");
      break;
    case kBarShare:
      menu.AddCommand(32794, GBK("本地共享目录"), "menu\\sharePage.bmp")
          .AddCommand(32803, GBK("修改共享目录"), "menu\\changeShareDir.bmp")
          .AddCommand(32804, GBK("增加共享目录"), "menu\\addShareDir.bmp")
          .AddCommand(32806, GBK("当前被下载状态"), "menu\\serviceState.bmp")
          .AddCommand(32898, GBK("查看敏感文件列表"), "menu\\tj.bmp");
      break;
    case kBarHelp:
      menu.AddCommand(32807, GBK("关于Vorn"), "menu\\about.bmp")
          .AddCommand(32808, GBK("Vorn积分规则"), "menu\\accountRule.bmp")
          .AddCommand(32809, GBK("Vorn处罚规则"), "menu\\punishRule.bmp")
          .AddCommand(32810, GBK("Vorn使用指南"), "menu\\useHelp.bmp");
      break;
    case kBarRecords: {
      PopupMenuModel points, usage, messages, served;
      points.AddCommand(32779, GBK("查看积分增减记录"), "menu\\accountRecord.bmp")
          .AddCommand(32872, GBK("清空积分增减记录"), "menu\\clearRecord.bmp");
      usage.AddCommand(32796, GBK("我的搜索记录"), "menu\\searchHis.bmp")
          .AddCommand(32797, GBK("我的浏览记录"), "menu\\browseHis.bmp")
          .AddCommand(32798, GBK("我的下载记录"), "menu\\downloadHis.bmp")
          .AddCommand(32799, GBK("清空搜索记录"), "menu\\clearSearchHis.bmp")
          .AddCommand(32800, GBK("清空浏览记录"), "menu\\clearBrowseHis.bmp")
          .AddCommand(32801, GBK("清空下载记录"), "menu\\clearDownloadHis.bmp")
          .AddCommand(32802, GBK("清空所有记录"), "menu\\clearHistory.bmp");
      messages.AddCommand(32783, GBK("查看消息记录"), "menu\\message.bmp")
          .AddCommand(32884, GBK("清空消息记录"), "menu\\clearRecord.bmp");
      served.AddCommand(32868, GBK("查看被下载日志"), "menu\\dldLog.bmp")
          .AddCommand(32879, GBK("清空被下载日志"), "menu\\clearRecord.bmp");
      // The submenus are moved in only once they are filled; an item added to one of the locals
      // after this would not reach the menu.
      menu.AddSubmenu(GBK("积分记录"), std::move(points))
          .AddSubmenu(GBK("使用记录"), std::move(usage))
          .AddSubmenu(GBK("消息记录"), std::move(messages))
          .AddSubmenu(GBK("被下载记录"), std::move(served));
      break;
    }
    default:
      break;
  }
  return menu;
}

// Works from left to right and pairs each rectangle with its button's id, since the order here is
// not that of MenuBarButtons. With width 40, refreshWidth 50, backWidth 60 and forwardWidth 60,
// the menu buttons start at 4, 44 and so on to 284, refresh stands at 404, back at 454, forward at
// 514, and the page buttons run from 654 to 814.
std::vector<std::pair<int, PixelRect>> LayOutMenuBar(const MenuBarMetrics& m) {
  std::vector<std::pair<int, PixelRect>> places;
  const auto place = [&](int id, int x, int width) {
    places.emplace_back(id, PixelRect::FromSize(x, m.top, width, m.height));
  };
  const int w = m.width;
  const int menuButtons[] = {kBarOperate, kBarPersonal, kBarFriends,  kBarContent,
                             kBarShare,   kBarRecords,  kBarSettings, kBarHelp};
  // The counts 8 here and 5 below are the lengths of the two arrays and must change with them.
  for (int i = 0; i < 8; ++i) place(menuButtons[i], 4 + i * w, w);
  // Eight menu buttons and a gap of two make ten widths after the left margin of 4.
  const int refresh = 4 + 10 * w;
  place(kBarRefresh, refresh, m.refreshWidth);
  place(kBarBack, refresh + m.refreshWidth, m.backWidth);
  place(kBarForward, refresh + m.refreshWidth + m.backWidth, m.forwardWidth);
  // The right edge of the forward button; the page buttons start two widths beyond it.
  const int r = refresh + m.refreshWidth + m.backWidth + m.forwardWidth;
  const int pageButtons[] = {kBarSites, kBarForum, kBarDirectory, kBarUpload, kBarHistory};
  for (int i = 0; i < 5; ++i) place(pageButtons[i], r + (2 + i) * w, w);
  return places;
}

// One switch serves both kinds of id, which can't clash: buttons use 1000 to 1015, menu items
// 32771 and up. The result only describes the work, and the members that matter depend on its
// kind.
MenuBarAction MenuBarCommand(int command, const MenuBarEnvironment& env) {
  using K = BarActionKind;
  const auto dialog = [](ProgramDialog d) { return MenuBarAction{K::Dialog, d}; };
  // The {} and 0 only fill the places of dialog and number, which an OpenPage action doesn't use.
  const auto page = [](std::string address) { return MenuBarAction{K::OpenPage, {}, 0, std::move(address)}; };
  const auto left = [](int n) { return MenuBarAction{K::LeftPage, {}, n}; };
  const auto text = [](const char* title, const char* file) {
    // The file comes before the title because MenuBarAction declares text ahead of caption.
    return MenuBarAction{K::TextPage, {}, 0, file, InternGbkLiteral(title)};
  };
  const auto confirmDelete = [](const char* question, const char* file) {
    return MenuBarAction{K::ConfirmDelete, {}, 0, file, InternGbkLiteral(question)};
  };
  // The number selects the history: 1 searches, 2 browsing, 3 downloads, 0 all of them.
  const auto clearHistory = [](int kind, const char* question) {
    return MenuBarAction{K::ClearHistory, {}, kind, {}, InternGbkLiteral(question)};
  };
  const WebRoots& roots = env.roots;
  switch (command) {
    case 32771:
      return dialog(ProgramDialog::Login);
    case 32817:
      return {K::OpenOutside, {}, 0, kRegistrationPage};
    case 32871:
      return {K::RestartService};
    case 32772:
      return {K::Close};
    case 32793:
      return dialog(ProgramDialog::SystemSettings);
    case 32805:
      return dialog(ProgramDialog::ServiceSettings);
    case 32774:
      return {K::ChangeSkin, {}, 0, "sea"};
    case 32775:
      return {K::ChangeSkin, {}, 0, "olive"};
    case 32859:
      return {K::ChangeSkin, {}, 0, "pink"};
    case 32776:
      return left(2);
    case 32777:
      return dialog(ProgramDialog::PersonalInfo);
    case 32778:
      // Shows the same left page as 32776 and then runs a dialog over it, so both number and
      // dialog are set.
      return {K::LeftPageDialog, ProgramDialog::Wealth, 2};
    case 32780:
      return left(0);
    case 32781:
      return dialog(ProgramDialog::FindUsers);
    case 32782:
      return dialog(ProgramDialog::AddFriend);
    case 32900:
      return {K::AddFriendGroup};
    case 32787:
      // The page name is appended with nothing in between, so each root has to end in its own
      // slash.
      return page(roots.webRoot1 + "vorn.html");
    case 32786:
    // A plain button that does the same as a menu item shares its case, as kBarDirectory and
    // kBarUpload do below.
    case kBarForum:
      return page(roots.webRoot1 + "bbs.html");
    case 32785:
      return page(roots.webRoot2 + "seed/hotseed.htm");
    case 32882:
      return page(roots.webRoot1 + "mianze.htm");
    case 32788:
      return page(roots.webRoot1 + "vorn_faq.htm");
    case 32816:
      return page(roots.webRoot1);
    case 32789:
      return page(kCoursePage);
    case 32878:
      return page(roots.webRoot1 + "channels.html");
    case 32792:
      return {K::OpenNewVersion};
    case 32790:
      // The only page address that carries the user's id, taken from the environment and not from
      // a login state.
      return page(roots.webRoot3 + "contact.html?uid=" + ToString(env.configUserId));
    case 32791:
      return {K::OpenContact};
    case 32899:
      return page(kVideoPage);
    case 32865:
      return {K::Recommendation};
    case 32881:
      return {K::Recompute};
    case 32794:
    case kBarDirectory:
      return left(1);
    case 32803:
      return dialog(ProgramDialog::ChangeShareRoot);
    case 32804:
      return dialog(ProgramDialog::AddShareFolder);
    case 32806:
    case kBarUpload:
      return {K::ServiceStatus};
    case 32898:
      return {K::OpenProgramFile, {}, 0, "doc//badfiles.txt"};
    case 32807: {
      // Starts as an ordinary text page, then changes the kind and adds the dialog, so title and
      // file are set in one place for both sorts.
      MenuBarAction about = text(" 版本说明 ", "Doc\\VornVersion.txt");
      about.kind = K::TextPageDialog;
      about.dialog = ProgramDialog::About;
      return about;
    }
    case 32808:
      return text(" Vorn积分规则 ", "Doc\\AccountRule.txt");
    case 32809:
      return text(" Vorn处罚规则 ", "Doc\\PunishRule.txt");
    case 32810:
      return {K::OpenProgramFile, {}, 0, "Doc\\VornHelp.chm"};
    case 32779:
      return text(" 积分增减记录 ", "account.txt");
    case 32872:
      // Has to name the same file that 32779 shows; the message record and the served log are
      // paired in the same way below.
      return confirmDelete("您确实要清空积分增减记录吗？", "account.txt");
    case 32796:
      // Branches 1 to 3 use the same numbers as clearHistory: the search branch is 1 and so is
      // clearing the searches.
      return {K::HistoryBranch, {}, 1};
    case 32797:
      return {K::HistoryBranch, {}, 2};
    case 32798:
      return {K::HistoryBranch, {}, 3};
    case 32799:
      return clearHistory(1, "您确实要清空搜索记录吗？");
    case 32800:
      return clearHistory(2, "您确实要清空浏览记录吗？");
    case 32801:
      return clearHistory(3, "您确实要清空下载记录吗？");
    case 32802:
      return clearHistory(0, "您确实要清空所有记录吗？");
    case 32783:
      return text(" Vorn 系统消息 ", "Chat\\SysMsg.txt");
    case 32884:
      return confirmDelete("您确实要清空消息记录吗？", "Chat\\SysMsg.txt");
    case 32868:
      return text(" 被下载日志 ", "report.txt");
    case 32879:
      return confirmDelete("您确实要清空被下载日志吗？", "report.txt");
    case kBarHistory:
      return left(3);
    case kBarForward:
      return {K::Forward};
    case kBarBack:
      return {K::Back};
    case kBarRefresh:
      return {K::Refresh};
    case kBarSites:
      return left(0);
    default:
      // Unknown ids and the buttons that only pop a menu end here; the default action has kind
      // None.
      return {};
  }
}

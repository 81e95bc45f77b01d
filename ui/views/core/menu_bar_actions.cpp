/*
 * Turns a command id into a MenuBarAction value through one hash table. Small makers wrap either a
 * ready action or a function that reads the environment at call time, and four functions enter
 * them under their ids, grouped by menu. The table is built at the first lookup and only read
 * afterwards. Nothing is opened or deleted here: MenuBarCommand returns a description that its
 * caller carries out.
 */
#include "ui/views/core/menu_bar_actions.h"

#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>

#include "common/gbk_text.h"
#include "ui/views/core/menu_bar_model.h"
#include "ui/core/menu_command_ids.h"

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise stay local to this file. The registration page goes to the
// desktop's opener, the other two open in the right view.
const char kRegistrationPage[] = "http://127.0.0.1/vorn/register.jsp";
const char kCoursePage[] = "http://127.0.0.1/realcourse.html";
const char kVideoPage[] = "http://127.0.0.1/vod.html";

namespace {

using K = BarActionKind;
using namespace menucmd;

// An id's action, made of what the environment holds when the command runs.
using ActionOf = std::function<MenuBarAction(const MenuBarEnvironment&)>;
using ActionTable = std::unordered_map<int, ActionOf>;

// For actions that do not depend on the environment: the action is stored once and each call
// returns a copy.
ActionOf Fixed(MenuBarAction action) {
  return [action = std::move(action)](const MenuBarEnvironment&) { return action; };
}
// The braces fill the fields by position (kind, dialog, number, text, caption), here and in the
// makers below, so reordering MenuBarAction would break them. The empty pair stands for a dialog
// that these kinds do not use.
ActionOf Do(K kind, int number = 0, std::string text = {}) { return Fixed({kind, {}, number, std::move(text)}); }
ActionOf Dialog(ProgramDialog dialog) { return Fixed({K::Dialog, dialog}); }
ActionOf LeftPage(int page) { return Do(K::LeftPage, page); }
ActionOf Page(std::string address) { return Do(K::OpenPage, 0, std::move(address)); }
// A page below one of the web roots.
ActionOf WebPage(std::string WebRoots::*root, const char* path) {
  // Captures which root to use, not its text, because the table outlives any one environment. The
  // path is kept as a bare pointer, so it must be a literal or live as long.
  return [root, path](const MenuBarEnvironment& env) {
    // Nothing is put between root and path, so the root has to end with its own slash; an empty
    // path opens the root itself.
    return MenuBarAction{K::OpenPage, {}, 0, env.roots.*root + path};
  };
}
ActionOf TextPage(const char* title, const char* file) {
  return Fixed({K::TextPage, {}, 0, file, InternGbkLiteral(title)});
}
ActionOf ConfirmDelete(const char* question, const char* file) {
  return Fixed({K::ConfirmDelete, {}, 0, file, InternGbkLiteral(question)});
}
// The kind is 1 for searches, 2 for browsing, 3 for downloads and 0 for all of them; 1 to 3 match
// the branch numbers used by HistoryBranch.
ActionOf ClearHistory(int kind, const char* question) {
  return Fixed({K::ClearHistory, {}, kind, {}, InternGbkLiteral(question)});
}

// The menus "操作", "设置", "个人" and "好友".
void AddAccountActions(ActionTable& table) {
  // insert keeps the entry that is already there, so an id listed twice silently keeps its first
  // action.
  table.insert({
      {kLogin, Dialog(ProgramDialog::Login)},
      {kRegister, Do(K::OpenOutside, 0, kRegistrationPage)},
      {kRestartService, Do(K::RestartService)},
      {kExit, Do(K::Close)},
      {kSystemSettings, Dialog(ProgramDialog::SystemSettings)},
      {kServiceSettings, Dialog(ProgramDialog::ServiceSettings)},
      {kSkinSea, Do(K::ChangeSkin, 0, "sea")},
      {kSkinOlive, Do(K::ChangeSkin, 0, "olive")},
      {kSkinPink, Do(K::ChangeSkin, 0, "pink")},
      {kPersonalPage, LeftPage(2)},
      {kEditMyInfo, Dialog(ProgramDialog::PersonalInfo)},
      {kMyWealth, Fixed({K::LeftPageDialog, ProgramDialog::Wealth, 2})},
      {kFriendsPage, LeftPage(0)},
      {kFindUsers, Dialog(ProgramDialog::FindUsers)},
      {kAddFriend, Dialog(ProgramDialog::AddFriend)},
      {kAddFriendGroup, Do(K::AddFriendGroup)},
  });
}

// The menus "内容" and "共享".
void AddContentActions(ActionTable& table) {
  table.insert({
      {kHomePage, WebPage(&WebRoots::webRoot1, "vorn.html")},
      {kForum, WebPage(&WebRoots::webRoot1, "bbs.html")},
      {kSeeds, WebPage(&WebRoots::webRoot2, "seed/hotseed.htm")},
      {kDisclaimer, WebPage(&WebRoots::webRoot1, "mianze.htm")},
      {kQuestions, WebPage(&WebRoots::webRoot1, "vorn_faq.htm")},
      {kWebSearch, WebPage(&WebRoots::webRoot1, "")},
      {kCourses, Page(kCoursePage)},
      {kTelevision, WebPage(&WebRoots::webRoot1, "channels.html")},
      {kNewVersion, Do(K::OpenNewVersion)},
      {kBugReport,
       [](const MenuBarEnvironment& env) {
         // Needs its own function because the address also carries the user id, taken from the
         // environment at the moment of the click.
         return MenuBarAction{
             K::OpenPage, {}, 0, env.roots.webRoot3 + "contact.html?uid=" + ToString(env.configUserId)};
       }},
      {kContactUs, Do(K::OpenContact)},
      {kVideo, Page(kVideoPage)},
      {kRecommendation, Do(K::Recommendation)},
      {kRecomputeRecommendation, Do(K::Recompute)},
      {kSharePage, LeftPage(1)},
      {kChangeShareRoot, Dialog(ProgramDialog::ChangeShareRoot)},
      {kAddShareFolder, Dialog(ProgramDialog::AddShareFolder)},
      {kServiceStatus, Do(K::ServiceStatus)},
      {kSensitiveFiles, Do(K::OpenProgramFile, 0, "doc//badfiles.txt")},
  });
}

// The menus "帮助" and "记录".
void AddTextActions(ActionTable& table) {
  // A view entry and its clear entry must name the same file, as both points-record entries name
  // "account.txt"; otherwise the user would delete something other than what was shown.
  table.insert({
      {kAbout,
       Fixed({K::TextPageDialog, ProgramDialog::About, 0, "Doc\\VornVersion.txt", InternGbkLiteral(" 版本说明 ")})},
      {kPointsRules, TextPage(" Vorn积分规则 ", "Doc\\AccountRule.txt")},
      {kPenaltyRules, TextPage(" Vorn处罚规则 ", "Doc\\PunishRule.txt")},
      {kUserGuide, Do(K::OpenProgramFile, 0, "Doc\\VornHelp.chm")},
      {kPointsRecord, TextPage(" 积分增减记录 ", "account.txt")},
      {kClearPointsRecord, ConfirmDelete("您确实要清空积分增减记录吗？", "account.txt")},
      {kSearchHistory, Do(K::HistoryBranch, 1)},
      {kBrowseHistory, Do(K::HistoryBranch, 2)},
      {kDownloadHistory, Do(K::HistoryBranch, 3)},
      {kClearSearchHistory, ClearHistory(1, "您确实要清空搜索记录吗？")},
      {kClearBrowseHistory, ClearHistory(2, "您确实要清空浏览记录吗？")},
      {kClearDownloadHistory, ClearHistory(3, "您确实要清空下载记录吗？")},
      {kClearAllHistory, ClearHistory(0, "您确实要清空所有记录吗？")},
      {kSystemMessages, TextPage(" Vorn 系统消息 ", "Chat\\SysMsg.txt")},
      {kClearSystemMessages, ConfirmDelete("您确实要清空消息记录吗？", "Chat\\SysMsg.txt")},
      {kServedLog, TextPage(" 被下载日志 ", "report.txt")},
      {kClearServedLog, ConfirmDelete("您确实要清空被下载日志吗？", "report.txt")},
  });
}

// The plain buttons.
void AddButtonActions(ActionTable& table) {
  // Button ids share the table with menu commands, so the two sets of numbers must not overlap.
  // Several buttons repeat a menu entry: the upload button shows the service status just as
  // kServiceStatus does.
  table.insert({
      {kBarForum, WebPage(&WebRoots::webRoot1, "bbs.html")},
      {kBarDirectory, LeftPage(1)},
      {kBarUpload, Do(K::ServiceStatus)},
      {kBarHistory, LeftPage(3)},
      {kBarForward, Do(K::Forward)},
      {kBarBack, Do(K::Back)},
      {kBarRefresh, Do(K::Refresh)},
      {kBarSites, LeftPage(0)},
  });
}

// The function-local static is built once, at the first call, so it does not depend on the order
// in which globals of other files are initialized.
const ActionTable& Actions() {
  static const ActionTable table = [] {
    ActionTable t;
    for (void (*add)(ActionTable&) : {AddAccountActions, AddContentActions, AddTextActions, AddButtonActions}) add(t);
    return t;
  }();
  return table;
}

}  // namespace

MenuBarAction MenuBarCommand(int command, const MenuBarEnvironment& env) {
  // Buttons that only open a menu, such as kBarOperate, have no entry and so yield the None
  // action, like an unknown id.
  const auto action = Actions().find(command);
  return action == Actions().end() ? MenuBarAction{} : action->second(env);
}

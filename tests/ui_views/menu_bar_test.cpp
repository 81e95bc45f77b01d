// The button bar: its buttons and menus, where the buttons stand, the command table, and the
// commands carried out on a recording sink (restart guard, text pages, confirmed deletions, the
// recommendation, and the outside addresses that are opened only when well-formed).

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "tests/support/temp_dir.h"
#include "ui/views/core/menu_bar_commands.h"
#include "ui/views/core/menu_bar_actions.h"
#include "ui/views/core/menu_bar_model.h"
#include "ui/core/menu_command_ids.h"

namespace {

using K = BarActionKind;

// Every command id of a menu, submenus included.
void CollectCommands(const PopupMenuModel& menu, std::vector<const MenuItem*>& out) {
  // The collected pointers refer to items inside the menu that was passed in, so that menu has to
  // outlive the vector. Callers therefore keep it in a named variable instead of passing the
  // result of MenuBarMenu directly. Separators fall through both tests and are left out.
  for (const MenuItem& item : menu.Items()) {
    if (item.kind == MenuItem::Kind::Command) out.push_back(&item);
    if (item.kind == MenuItem::Kind::Submenu) CollectCommands(*item.submenu, out);
  }
}

// Checks the buttons against the menus they open. A button has either a non-empty menu or a
// tooltip, not both and not neither: hasMenu must equal both "the menu has items" and "the tooltip
// is empty".
TEST(MenuBarModelTest, ButtonsAndMenus) {
  const std::vector<MenuBarButton>& buttons = MenuBarButtons();
  ASSERT_EQ(buttons.size(), 16u);
  std::set<int> ids;
  int menus = 0;
  for (const MenuBarButton& b : buttons) {
    ids.insert(b.id);
    EXPECT_EQ(b.hasMenu, !MenuBarMenu(b.id).Empty()) << b.id;
    EXPECT_EQ(b.hasMenu, b.tooltip.empty()) << b.id;
    menus += b.hasMenu ? 1 : 0;
  }
  // Sixteen different ids with 1000 as the lowest and 1015 as the highest leave no room for a gap,
  // so together these three checks prove that the ids are consecutive.
  EXPECT_EQ(ids.size(), 16u);
  EXPECT_EQ(*ids.begin(), 1000);
  EXPECT_EQ(*ids.rbegin(), 1015);
  EXPECT_EQ(menus, 8);

  // Every command of every menu does something, and no command stands in two menus.
  const MenuBarEnvironment env{{"http://r1/", "http://r2/", "http://r3/", "http://s/?q="}, UserId{7}};
  // The set is shared by the menus of all the buttons, so a command that appears a second time,
  // even under another button, makes insert report false. The final size pins the total, so adding
  // or removing a menu command means changing 52 here as well.
  std::set<int> commands;
  for (const MenuBarButton& b : buttons) {
    const PopupMenuModel menu = MenuBarMenu(b.id);
    std::vector<const MenuItem*> items;
    CollectCommands(menu, items);
    for (const MenuItem* item : items) {
      EXPECT_NE(MenuBarCommand(item->id, env).kind, K::None) << item->id;
      EXPECT_TRUE(commands.insert(item->id).second) << item->id;
    }
  }
  EXPECT_EQ(commands.size(), 52u);

  PopupMenuModel content = MenuBarMenu(kBarContent);
  // FindCommand can give a null pointer, so this assertion has to end the test before the lines
  // below dereference the result.
  ASSERT_NE(content.FindCommand(menucmd::kVideo), nullptr);
  EXPECT_EQ(content.FindCommand(menucmd::kVideo)->text, "VornVOD");
  EXPECT_TRUE(content.FindCommand(menucmd::kVideo)->picture.empty());
  EXPECT_EQ(content.Items()[13].kind, MenuItem::Kind::Separator);
  PopupMenuModel friends = MenuBarMenu(kBarFriends);
  EXPECT_EQ(friends.FindCommand(menucmd::kAddFriendGroup)->picture, friends.FindCommand(menucmd::kAddFriend)->picture);
  const PopupMenuModel settings = MenuBarMenu(kBarSettings);
  // The size is asserted before entries are read by index; a shorter menu then ends the test here
  // instead of reading past the end of the list. The same order is kept for the records menu
  // below.
  ASSERT_EQ(settings.Items().size(), 3u);
  EXPECT_EQ(settings.Items()[2].kind, MenuItem::Kind::Submenu);
  EXPECT_EQ(settings.Items()[2].text, GBK("换肤"));
  EXPECT_EQ(settings.Items()[2].submenu->Items().size(), 3u);
  const PopupMenuModel records = MenuBarMenu(kBarRecords);
  ASSERT_EQ(records.Items().size(), 4u);
  EXPECT_EQ(records.Items()[1].submenu->Items().size(), 7u);
}

// Buttons follow each other from left 4 and top 2. An ordinary one is 44 wide and 26 high, so the
// first covers 4 to 48 and 2 to 28. Refresh, Back and Forward have their own widths of 40, 46 and
// 52: starting at 4 + 10 * 44 = 444 they end at 484, 530 and 582, and later places are counted
// from 582 in steps of 44.
TEST(MenuBarModelTest, ButtonPlaces) {
  const auto places = LayOutMenuBar({44, 26, 2, 40, 46, 52});
  ASSERT_EQ(places.size(), 16u);
  // Places are looked up by button id through a map. An id that is absent from the layout would
  // give a value-initialized rectangle from operator[], which shows up as a failed comparison and
  // not as a crash.
  std::map<int, PixelRect> at(places.begin(), places.end());
  EXPECT_EQ(at[kBarOperate], (PixelRect{4, 2, 48, 28}));
  EXPECT_EQ(at[kBarPersonal].left, 48);
  EXPECT_EQ(at[kBarRecords].left, 4 + 5 * 44);
  EXPECT_EQ(at[kBarHelp].left, 4 + 7 * 44);
  EXPECT_EQ(at[kBarRefresh], (PixelRect{444, 2, 484, 28}));
  EXPECT_EQ(at[kBarBack], (PixelRect{484, 2, 530, 28}));
  EXPECT_EQ(at[kBarForward], (PixelRect{530, 2, 582, 28}));
  EXPECT_EQ(at[kBarSites].left, 582 + 2 * 44);
  EXPECT_EQ(at[kBarHistory], (PixelRect{582 + 6 * 44, 2, 582 + 7 * 44, 28}));
}

TEST(MenuBarModelTest, CommandTable) {
  // Each root address differs, so the expected text of a row also proves which root the command
  // uses: the forum is under r1, the seeds under r2 and the bug report under r3. The user id 1234
  // must reappear at the end of the bug report address.
  const MenuBarEnvironment env{{"http://r1/", "http://r2/", "http://r3/", "http://s/?q="}, UserId{1234}};
  struct Case {
    // One row of the table: the command and the kind, number and text expected of its action.
    // Number is a page for the left pane, or a history for the history kinds; rows that use
    // neither expect 0, and rows without an address, file or skin expect empty text.
    int command;
    K kind;
    int number;
    std::string text;
  };
  // Some ids from the button range stand beside menu commands and must give the same action, such
  // as kBarForum and kForum, or kBarUpload and kServiceStatus. In the ClearHistory rows 1, 2 and 3
  // name single histories and 0 means all of them. The last row shows that an unknown id gives
  // None and no error.
  const Case cases[] = {
      {menucmd::kRegister, K::OpenOutside, 0, kRegistrationPage},
      {menucmd::kRestartService, K::RestartService, 0, ""},
      {menucmd::kExit, K::Close, 0, ""},
      {menucmd::kSkinSea, K::ChangeSkin, 0, "sea"},
      {menucmd::kSkinOlive, K::ChangeSkin, 0, "olive"},
      {menucmd::kSkinPink, K::ChangeSkin, 0, "pink"},
      {menucmd::kPersonalPage, K::LeftPage, 2, ""},
      {menucmd::kMyWealth, K::LeftPageDialog, 2, ""},
      {menucmd::kFriendsPage, K::LeftPage, 0, ""},
      {menucmd::kAddFriendGroup, K::AddFriendGroup, 0, ""},
      {menucmd::kHomePage, K::OpenPage, 0, "http://r1/vorn.html"},
      {menucmd::kForum, K::OpenPage, 0, "http://r1/bbs.html"},
      {kBarForum, K::OpenPage, 0, "http://r1/bbs.html"},
      {menucmd::kSeeds, K::OpenPage, 0, "http://r2/seed/hotseed.htm"},
      {menucmd::kDisclaimer, K::OpenPage, 0, "http://r1/mianze.htm"},
      {menucmd::kQuestions, K::OpenPage, 0, "http://r1/vorn_faq.htm"},
      {menucmd::kWebSearch, K::OpenPage, 0, "http://r1/"},
      {menucmd::kCourses, K::OpenPage, 0, kCoursePage},
      {menucmd::kTelevision, K::OpenPage, 0, "http://r1/channels.html"},
      {menucmd::kNewVersion, K::OpenNewVersion, 0, ""},
      {menucmd::kBugReport, K::OpenPage, 0, "http://r3/contact.html?uid=1234"},
      {menucmd::kContactUs, K::OpenContact, 0, ""},
      {menucmd::kVideo, K::OpenPage, 0, kVideoPage},
      {menucmd::kRecommendation, K::Recommendation, 0, ""},
      {menucmd::kRecomputeRecommendation, K::Recompute, 0, ""},
      {menucmd::kSharePage, K::LeftPage, 1, ""},
      {kBarDirectory, K::LeftPage, 1, ""},
      {menucmd::kServiceStatus, K::ServiceStatus, 0, ""},
      {kBarUpload, K::ServiceStatus, 0, ""},
      {menucmd::kSensitiveFiles, K::OpenProgramFile, 0, "doc//badfiles.txt"},
      {menucmd::kAbout, K::TextPageDialog, 0, "Doc\\VornVersion.txt"},
      {menucmd::kPointsRules, K::TextPage, 0, "Doc\\AccountRule.txt"},
      {menucmd::kPenaltyRules, K::TextPage, 0, "Doc\\PunishRule.txt"},
      {menucmd::kUserGuide, K::OpenProgramFile, 0, "Doc\\VornHelp.chm"},
      {menucmd::kPointsRecord, K::TextPage, 0, "account.txt"},
      {menucmd::kClearPointsRecord, K::ConfirmDelete, 0, "account.txt"},
      {menucmd::kSearchHistory, K::HistoryBranch, 1, ""},
      {menucmd::kBrowseHistory, K::HistoryBranch, 2, ""},
      {menucmd::kDownloadHistory, K::HistoryBranch, 3, ""},
      {menucmd::kClearSearchHistory, K::ClearHistory, 1, ""},
      {menucmd::kClearBrowseHistory, K::ClearHistory, 2, ""},
      {menucmd::kClearDownloadHistory, K::ClearHistory, 3, ""},
      {menucmd::kClearAllHistory, K::ClearHistory, 0, ""},
      {menucmd::kSystemMessages, K::TextPage, 0, "Chat\\SysMsg.txt"},
      {menucmd::kClearSystemMessages, K::ConfirmDelete, 0, "Chat\\SysMsg.txt"},
      {menucmd::kServedLog, K::TextPage, 0, "report.txt"},
      {menucmd::kClearServedLog, K::ConfirmDelete, 0, "report.txt"},
      {kBarHistory, K::LeftPage, 3, ""},
      {kBarForward, K::Forward, 0, ""},
      {kBarBack, K::Back, 0, ""},
      {kBarRefresh, K::Refresh, 0, ""},
      {kBarSites, K::LeftPage, 0, ""},
      {kBarOperate, K::None, 0, ""},  // a menu button's click only opens its menu
      {12345, K::None, 0, ""},
  };
  for (const Case& c : cases) {
    const MenuBarAction a = MenuBarCommand(c.command, env);
    EXPECT_EQ(a.kind, c.kind) << c.command;
    EXPECT_EQ(a.number, c.number) << c.command;
    EXPECT_EQ(a.text, c.text) << c.command;
  }
  // Dialogs have a table of their own because few commands open one. kMyWealth and kAbout appear
  // in both tables: their kinds combine a left page or a text page with a dialog, so both halves
  // of the action need checking.
  struct DialogCase {
    int command;
    ProgramDialog dialog;
  };
  const DialogCase dialogs[] = {
      {menucmd::kLogin, ProgramDialog::Login},
      {menucmd::kSystemSettings, ProgramDialog::SystemSettings},
      {menucmd::kServiceSettings, ProgramDialog::ServiceSettings},
      {menucmd::kEditMyInfo, ProgramDialog::PersonalInfo},
      {menucmd::kMyWealth, ProgramDialog::Wealth},
      {menucmd::kFindUsers, ProgramDialog::FindUsers},
      {menucmd::kAddFriend, ProgramDialog::AddFriend},
      {menucmd::kChangeShareRoot, ProgramDialog::ChangeShareRoot},
      {menucmd::kAddShareFolder, ProgramDialog::AddShareFolder},
      {menucmd::kAbout, ProgramDialog::About},
  };
  for (const DialogCase& c : dialogs) EXPECT_EQ(MenuBarCommand(c.command, env).dialog, c.dialog) << c.command;
  EXPECT_EQ(MenuBarCommand(menucmd::kAbout, env).caption, GBK(" 版本说明 "));  // the blanks stay
  EXPECT_EQ(MenuBarCommand(menucmd::kClearPointsRecord, env).caption, GBK("您确实要清空积分增减记录吗？"));
}

// Records what the commands ask for.
class RecordingSink : public MenuBarCommandSink {
 public:
  // The dialog is recorded as the number of its enumerator, so expected strings such as "dialog 3"
  // for About and "dialog 5" for Wealth depend on the order of ProgramDialog. Inserting an
  // enumerator before them changes those strings.
  void RunDialog(ProgramDialog d) override { Add("dialog " + std::to_string(static_cast<int>(d))); }
  void OpenPage(const std::string& a) override { Add("page " + a); }
  void OpenOutside(const std::string& a) override { Add("outside " + a); }
  void ShowLeftPage(int p) override { Add("left " + std::to_string(p)); }
  void ShowHistoryBranch(int k) override { Add("branch " + std::to_string(k)); }
  void ClearHistory(int k) override { Add("clear " + std::to_string(k)); }
  void AddFriendGroup() override { Add("group"); }
  void ChangeSkin(const std::string& s) override { Add("skin " + s); }
  void CloseMainWindow() override { Add("close"); }
  void StopService() override { Add("stop"); }
  void ShowServiceStatus() override { Add("status"); }
  void GoBack() override { Add("back"); }
  void GoForward() override { Add("forward"); }
  void RefreshPage() override { Add("refresh"); }
  void PostShowText() override { Add("post"); }
  void ShowTextPage(const std::string& t, const std::string& text) override { Add("text " + t + "|" + text); }
  void ShowBox(const std::string& c, const std::string& t) override { Add("box " + c + "|" + t); }
  // The question is recorded before the answer is given, so a refused command leaves its question
  // in the list too. Tests set answer beforehand to play the user's choice.
  bool Confirm(const std::string& c, const std::string& t) override {
    Add("confirm " + c + "|" + t);
    return answer;
  }
  void StartRecommendation() override { Add("recommend"); }
  void WatchRecommendation() override { Add("watch"); }

  // Hands over the recorded calls and leaves the list empty, so each expectation covers just what
  // happened since the previous Take. A test that skips a Take will see the older calls in its
  // next one.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  bool answer = true;
  std::vector<std::string> calls;

 private:
  void Add(std::string call) { calls.push_back(std::move(call)); }
};

class MenuBarCommandsTest : public ::testing::Test {
 protected:
  // The two folders are kept apart so that a test can tell which of them a file was read from.
  // They are set in the body, after commands_ has been constructed with app_, so the commands have
  // to look them up when they run and not when they are built.
  MenuBarCommandsTest() : commands_(dir_.path() + "/", remote_, app_, clock_, sink_) {
    // With a scale of 0 the tests move time themselves through Step, which lets the restart test
    // stand exactly on either side of the 800 ms limit.
    clock_.SetScale(0);
    app_.programDir = dir_.path() + "/";
    app_.installDir = install_.path() + "/";
  }
  // Creates the parent folders first, since opening a stream does not. Binary mode keeps line ends
  // as given, and an existing file is replaced, so a loop can rewrite one path. The temporary
  // stream closes at the end of the statement, which puts the text on disk before the next command
  // runs.
  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir_ / relative).parent_path());
    std::ofstream(dir_ / relative, std::ios::binary) << text;
  }
  std::string Path(const std::string& relative) { return dir_ / relative; }

  testsupport::TempDir dir_;
  testsupport::TempDir install_;
  RemoteUISettings remote_;
  VornAppState app_;
  platform::Clock clock_;
  RecordingSink sink_;
  // Declared last because members are initialized in order of declaration: the folder, settings,
  // state, clock and sink passed to it must already exist, and they are destroyed after it.
  MenuBarCommands commands_;
};

// The limit is exact: at 799 ms the command is dropped, at 800 ms it works again. The dropped
// press does not start a new wait. If it did, the third press would come just 1 ms after it and
// would be ignored as well.
TEST_F(MenuBarCommandsTest, ASecondRestartWithin800MsIsIgnored) {
  commands_.Run(menucmd::kRestartService);
  clock_.Step(799);
  commands_.Run(menucmd::kRestartService);
  EXPECT_EQ(sink_.Take(), std::vector<std::string>{"stop"});
  clock_.Step(1);
  commands_.Run(menucmd::kRestartService);
  EXPECT_EQ(sink_.Take(), std::vector<std::string>{"stop"});
}

TEST_F(MenuBarCommandsTest, TextPagesShowTheLastCommandsTitleAndFile) {
  // The command table names this file Doc\AccountRule.txt, while it is written here with a forward
  // slash, so the commands have to convert the separator before they open it.
  Write("Doc/AccountRule.txt", "rule one\nrule two\n");
  Write("Doc/PunishRule.txt", "punish\n");
  commands_.OnShowText();  // nothing asked yet
  EXPECT_TRUE(sink_.Take().empty());
  // Run just posts a request; the file is read when OnShowText is called. Two commands before the
  // first OnShowText therefore leave two posts but one remembered page, the later one, and both
  // calls show it.
  commands_.Run(menucmd::kPointsRules);
  commands_.Run(menucmd::kPenaltyRules);  // faster than the first page opens
  commands_.OnShowText();
  commands_.OnShowText();
  const std::string page = "text " + GBK(" Vorn处罚规则 ") + "|punish\n\r\n";  // each line read, then "\r\n"
  EXPECT_EQ(sink_.Take(), (std::vector<std::string>{"post", "post", page, page}));
  // A missing file gives an empty page; the About box follows its text page.
  commands_.Run(menucmd::kAbout);
  commands_.OnShowText();
  // The dialog is recorded before the text because Run posts the request and opens the box itself,
  // while the text waits for OnShowText. The title is followed by nothing after the bar, as no
  // version file exists yet.
  EXPECT_EQ(sink_.Take(), (std::vector<std::string>{"post", "dialog 3", "text " + GBK(" 版本说明 ") + "|"}));
  // A page shipped with the program is read where the program is installed.
  std::filesystem::create_directories(install_ / "Doc");
  // The file is placed in the install folder alone, and the same command that gave an empty page
  // above now finds it. The rule pages earlier came from dir_, so both folders have to be
  // searched.
  std::ofstream(install_ / "Doc/VornVersion.txt", std::ios::binary) << "version\n";
  commands_.Run(menucmd::kAbout);
  commands_.OnShowText();
  EXPECT_EQ(sink_.Take(),
            (std::vector<std::string>{"post", "dialog 3", "text " + GBK(" 版本说明 ") + "|version\n\r\n"}));
}

TEST_F(MenuBarCommandsTest, ClearingARecordAsksFirst) {
  Write("report.txt", "served\n");
  // The refusal is tried first, while the file is still there to be kept. Both runs ask, which is
  // why the same question is expected twice at the end.
  sink_.answer = false;
  commands_.Run(menucmd::kClearServedLog);
  EXPECT_TRUE(std::filesystem::exists(Path("report.txt")));
  sink_.answer = true;
  commands_.Run(menucmd::kClearServedLog);
  EXPECT_FALSE(std::filesystem::exists(Path("report.txt")));
  EXPECT_EQ(sink_.Take(),
            std::vector<std::string>(2, "confirm " + GBK("警告") + "|" + GBK("您确实要清空被下载日志吗？")));

  // The histories are emptied only after the same question.
  const std::pair<int, std::pair<const char*, int>> histories[] = {
      {menucmd::kClearSearchHistory, {"您确实要清空搜索记录吗？", 1}},
      {menucmd::kClearBrowseHistory, {"您确实要清空浏览记录吗？", 2}},
      {menucmd::kClearDownloadHistory, {"您确实要清空下载记录吗？", 3}},
      {menucmd::kClearAllHistory, {"您确实要清空所有记录吗？", 0}}};
  // Each history is tried with a refusal and then with consent. The refusal must leave the
  // question as the sole call; consent must add ClearHistory with the paired number, where 0
  // empties all of them.
  for (const auto& [command, what] : histories) {
    const std::string ask = "confirm " + GBK("警告") + "|" + InternGbkLiteral(what.first);
    sink_.answer = false;
    commands_.Run(command);
    EXPECT_EQ(sink_.Take(), std::vector<std::string>{ask}) << command;
    sink_.answer = true;
    commands_.Run(command);
    EXPECT_EQ(sink_.Take(), (std::vector<std::string>{ask, "clear " + std::to_string(what.second)})) << command;
  }
}

TEST_F(MenuBarCommandsTest, Recommendation) {
  const std::string box1 = "box " + GBK("提示") + "|" + GBK("正在为您定制个性化推荐，请稍等1-2分钟再点击本按钮,") +
                           GBK("我们计算完以后，也会自动弹出向您推荐的下载目录");
  const std::string box2 = "box " + GBK("提示") + "|" + GBK("正在为您定制个性化推荐");
  const std::string ask =
      "confirm " + GBK("提示") + "|" + GBK("重新定制个性化推荐可能需要1-2分钟，您确实要重新计算嘛？");
  // The page lies under the folder given to the commands. This test does not create the file, so
  // the page is opened on the strength of recommendReady alone.
  const std::string page = "page " + dir_.path() + "/History/tj1.html";

  // Not ready: two boxes in a row, nothing computed.
  commands_.Run(menucmd::kRecommendation);
  // Showing the recommendation while it is not ready gives both boxes, whereas recomputing gives
  // the second box and does not ask. This relies on recommendReady being false in a fresh state.
  EXPECT_EQ(sink_.Take(), (std::vector<std::string>{box1, box2}));
  commands_.Run(menucmd::kRecomputeRecommendation);
  EXPECT_EQ(sink_.Take(), std::vector<std::string>{box2});

  // Ready, not logged in: asked, nothing computed.
  app_.recommendReady = true;
  // The sink still answers yes here, so it is the missing login that stops the work after the
  // question. recommendReady must stay true, or the page that already exists could no longer be
  // opened by the next command.
  commands_.Run(menucmd::kRecomputeRecommendation);
  EXPECT_EQ(sink_.Take(), std::vector<std::string>{ask});
  EXPECT_TRUE(app_.recommendReady);
  commands_.Run(menucmd::kRecommendation);
  EXPECT_EQ(sink_.Take(), std::vector<std::string>{page});

  // Logged in: computed and watched; the page opens once the worker is done.
  app_.loggedIn = true;
  sink_.answer = false;
  commands_.Run(menucmd::kRecomputeRecommendation);
  EXPECT_EQ(sink_.Take(), std::vector<std::string>{ask});
  sink_.answer = true;
  commands_.Run(menucmd::kRecomputeRecommendation);
  // After consent the work is started before it is watched. The false result of the tick below
  // also proves that the command cleared recommendReady, which was true until then; otherwise the
  // old page would open at once.
  EXPECT_EQ(sink_.Take(), (std::vector<std::string>{ask, "recommend", "watch"}));
  EXPECT_FALSE(commands_.OnRecommendTick());
  // Setting the flag plays the part of the finished worker. The next tick then opens the page and
  // returns true.
  app_.recommendReady = true;
  EXPECT_TRUE(commands_.OnRecommendTick());
  EXPECT_EQ(sink_.Take(), std::vector<std::string>{page});
}

TEST_F(MenuBarCommandsTest, OutsideAddressesOpenOnlyWhenWellFormed) {
  struct Case {
    std::string file;  // Doc/configInfo8.vrx
    int command;
    std::vector<std::string> calls;
  };
  // The fallback is built from the same remote settings the commands were given, so the
  // expectation holds whatever root address they contain.
  const std::string defaultPage = "outside " + remote_.Get("WEBROOTURL1") + "download.html";
  // The two commands treat a malformed value differently. For the new version a bad address counts
  // as absent and the default page opens. For the contact a bad mail address opens nothing, and
  // the default address is used where the file has no such entry.
  const Case cases[] = {
      {"<NEWVERDLDURL>http://dl.test/VornSetup.exe</NEWVERDLDURL>",
       menucmd::kNewVersion,
       {"outside http://dl.test/VornSetup.exe"}},
      // An address that is no well-formed web address counts as none: the default page opens.
      {"<NEWVERDLDURL>file:///etc/passwd</NEWVERDLDURL>", menucmd::kNewVersion, {defaultPage}},
      {"<NEWVERDLDURL>/usr/bin/xterm</NEWVERDLDURL>", menucmd::kNewVersion, {defaultPage}},
      {"<NEWVERDLDURL>http://dl.test/a b</NEWVERDLDURL>", menucmd::kNewVersion, {defaultPage}},
      {"", menucmd::kNewVersion, {defaultPage}},
      {"<OUREMAIL>help@vorn.test</OUREMAIL>", menucmd::kContactUs, {"outside mailto:help@vorn.test"}},
      {"<OUREMAIL>x --help</OUREMAIL>", menucmd::kContactUs, {}},
      {"", menucmd::kContactUs, {"outside mailto:support@vorn.test"}},
  };
  // The configuration file is rewritten before every command on the same object, so its values
  // must be read afresh on each run; a value remembered from an earlier row would fail the next
  // one.
  for (const Case& c : cases) {
    Write("Doc/configInfo8.vrx", c.file);
    commands_.Run(c.command);
    EXPECT_EQ(sink_.Take(), c.calls) << c.file;
  }
  // These two addresses do not come from the configuration file. The guide's name in the command
  // table, Doc\VornHelp.chm, must arrive as a full path with forward slashes, and it is passed on
  // although the test creates no such file.
  commands_.Run(menucmd::kRegister);
  commands_.Run(menucmd::kUserGuide);
  EXPECT_EQ(sink_.Take(), (std::vector<std::string>{std::string("outside ") + kRegistrationPage,
                                                    "outside " + dir_.path() + "/Doc/VornHelp.chm"}));
}

TEST_F(MenuBarCommandsTest, PagesDialogsAndViews) {
  // One command per way of acting, to show that Run passes the table's action on to the matching
  // sink call. For kMyWealth the order matters: the left page is switched before the dialog opens.
  const std::pair<int, std::vector<std::string>> cases[] = {
      {menucmd::kMyWealth, {"left 2", "dialog 5"}},
      {menucmd::kSkinPink, {"skin pink"}},
      {menucmd::kBrowseHistory, {"branch 2"}},
      {menucmd::kAddFriendGroup, {"group"}},
      {kBarBack, {"back"}},
      {kBarForum, {"page " + remote_.Get("WEBROOTURL1") + "bbs.html"}},
  };
  for (const auto& [command, calls] : cases) {
    commands_.Run(command);
    EXPECT_EQ(sink_.Take(), calls) << command;
  }
}

}  // namespace

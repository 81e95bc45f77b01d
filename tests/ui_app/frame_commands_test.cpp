// Every command of the main window's menus on the real main window, made by the program's own
// owner of its windows with the real dialog opener and the program's own pages and dialogs: each
// button-bar menu command, each start-menu item and each tray-menu item opens the window or page
// it names or does what it says. The modal windows are closed from the test as they come up. Beside the
// table: the close path, the bottom bar's clipboard message and online count, the log-in notice and the broadcast page
// pop-up, and a "vorn://" file link.

#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/eventfilter.h>

#include "common/gbk_text.h"
#include "tests/support/shared_library.h"
#include "tests/ui_app/frame_fixture.h"
#include "ui/app/frame_message_link.h"
#include "ui/app/frame_tray.h"
#include "ui/core/menu_command_ids.h"
#include "ui/core/bottom_bar_model.h"
#include "ui/views/core/menu_bar_actions.h"
#include "ui/views/core/menu_bar_model.h"
#include "ui/core/program_dialogs.h"
#include "ui/files/choose_mirrors_dlg.h"
#include "ui/files/download_properties_dlg.h"
#include "ui/files/download_view.h"
#include "ui/link/message_payloads.h"
#include "ui/people/add_friend_dlg.h"
#include "ui/people/add_group_dlg.h"
#include "ui/people/login_dlg.h"
#include "ui/people/personal_info_dlg.h"
#include "ui/people/wealth_dlg.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/views/about_dlg.h"
#include "ui/views/bottom_view.h"
#include "ui/views/browse_page.h"
#include "ui/views/html_ctrl.h"
#include "ui/views/left_view.h"
#include "ui/views/menu_bar_dlg.h"
#include "ui/views/right_view.h"
#include "ui/files/share_dialogs.h"
#include "ui/people/find_users_dlg.h"
#include "ui/views/service_settings_dlg.h"
#include "ui/views/system_settings_dlg.h"
#include "ui/views/vorn_tab.h"
#include "ui/views/vorn_view.h"

namespace apptest {
namespace {

// Each modal window that comes up, named ("about", "system settings", "service settings", or
// "box:" and the message box's text), then closed as Cancel (or as OK when okBoxes is set) from
// its own modal loop.
class ModalRecorder : public wxEventFilter {
 public:
  ModalRecorder() { wxEvtHandler::AddFilter(this); }
  ~ModalRecorder() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* dialog = window ? dynamic_cast<wxDialog*>(wxGetTopLevelParent(window)) : nullptr;
    if (!dialog || !dialog->IsModal() || closing_.count(dialog) != 0) return Event_Skip;
    closing_.insert(dialog);
    dialog->Bind(wxEVT_DESTROY, [this, dialog](wxWindowDestroyEvent& destroyed) {
      if (destroyed.GetEventObject() == dialog) closing_.erase(dialog);
      destroyed.Skip();
    });
    seen.push_back(NameOf(dialog));
    const int answer = okBoxes && dynamic_cast<CSkinMsgBoxDlg*>(dialog) ? wxID_OK : wxID_CANCEL;
    dialog->CallAfter([dialog, answer] { dialog->EndModal(answer); });
    return Event_Skip;
  }

  std::vector<std::string> seen;
  bool okBoxes = false;

 private:
  static std::string NameOf(wxDialog* dialog) {
    if (auto* box = dynamic_cast<CSkinMsgBoxDlg*>(dialog)) return "box:" + box->Text();
    if (dynamic_cast<CAboutDlg*>(dialog)) return "about";
    if (dynamic_cast<CSystemSettingsDlg*>(dialog)) return "system settings";
    if (dynamic_cast<CServiceSettingsDlg*>(dialog)) return "service settings";
    if (dynamic_cast<CFindUsersDlg*>(dialog)) return "find users";
    if (dynamic_cast<CAddShareDlg*>(dialog)) return "add share";
    if (dynamic_cast<CChangeShareDlg*>(dialog)) return "change share";
    if (dynamic_cast<CLoginDlg*>(dialog)) return "log-in";
    if (dynamic_cast<CPersonalInfoDlg*>(dialog)) return "personal information";
    if (dynamic_cast<CWealthDlg*>(dialog)) return "wealth";
    if (dynamic_cast<CAddFriendDlg*>(dialog)) return "add friend";
    if (dynamic_cast<CAddGroupDlg*>(dialog)) return "add group";
    if (auto* properties = dynamic_cast<CDownloadPropertiesDlg*>(dialog))
      return "download properties " + properties->Model().fileName + " " + properties->Model().md5;
    return "other";
  }
  std::set<wxDialog*> closing_;
};

enum class Source { Bar, Start, Tray };

// One command and what must follow it; what is left at its default is not looked at.
struct Row {
  Source source;
  int command;
  std::vector<std::string> modals{};  // the modal windows that came up, in order
  int leftPage = -1;                  // the left view's page afterwards
  std::string page{};                 // the address of the right pane's active page afterwards
  int pageKind = kWebPage;
  std::string launched{};  // part of an address handed to the desktop's opener
  std::string bridgeCall{};
  std::string skin{};
  int downloadPane = -1;  // 0 hidden, 1 shown afterwards
  int windowShown = -1;   // 0 hidden, 1 shown afterwards
};

class FrameCommandsTest : public FrameFixture {
 protected:
  // The bridge that records its calls, loaded as the program loads its bridge.
  void UseRecordingBridge() {
    fs::create_symlink(VORN_FAKE_BRIDGE, install_ / "VornUI2VornSvr.so");
    ASSERT_TRUE(services_->Bridge().LoadBridgeLibrary());
    recorder_ = std::make_unique<testsupport::SharedLibrary>(install_ / "VornUI2VornSvr.so");
    using CallsFn = std::vector<std::string>*();
    calls_ = recorder_->Get<CallsFn>("FakeBridgeCalls")();
  }
  bool BridgeWasCalled(const std::string& call) const {
    return calls_ && std::any_of(calls_->begin(), calls_->end(),
                                 [&](const std::string& line) { return line.rfind(call, 0) == 0; });
  }

  // Runs the command as its menu hands it on: the button bar's menus post it to the bar, the
  // start menu to the bottom bar, the tray menu to the frame.
  void Run(CMainFrame& frame, Source source, int command) {
    if (source == Source::Tray) {
      frame.RunCommand(command);
      return;
    }
    wxWindow* to = source == Source::Bar ? static_cast<wxWindow*>(frame.GetVornView()->GetMenuBar())
                                         : static_cast<wxWindow*>(frame.GetBottomView());
    wxCommandEvent event(source == Source::Bar ? wxEVT_MENU : wxEVT_BUTTON, command);
    event.SetEventObject(to);
    to->ProcessWindowEvent(event);
  }

  std::unique_ptr<testsupport::SharedLibrary> recorder_;
  std::vector<std::string>* calls_ = nullptr;
};

bool Launched(const std::vector<std::vector<std::string>>& launched, const std::string& part) {
  for (const auto& argv : launched) {
    for (const std::string& arg : argv) {
      if (arg.find(part) != std::string::npos) return true;
    }
  }
  return false;
}

// The commands of a menu, its submenus' included.
void CommandsOf(const PopupMenuModel& menu, std::set<int>& commands) {
  for (const MenuItem& item : menu.Items()) {
    if (item.kind == MenuItem::Kind::Command) commands.insert(item.id);
    if (item.kind == MenuItem::Kind::Submenu) CommandsOf(*item.submenu, commands);
  }
}

TEST_F(FrameCommandsTest, EveryMenuCommandOpensItsWindowOrPageOrDoesWhatItSays) {
  CMainFrame& frame = *MakeFrame();
  UseRecordingBridge();
  const WebRoots roots = services_->Remote().GetWebRoots();
  const std::string& w1 = roots.webRoot1;
  const Source B = Source::Bar, S = Source::Start, T = Source::Tray;
  const std::string recommend = "box:" + GBK("正在为您定制个性化推荐，请稍等1-2分钟再点击本按钮,") +
                                GBK("我们计算完以后，也会自动弹出向您推荐的下载目录");
  // The service's list of sensitive files is there; the help file is not.
  std::ofstream(home_ / "Doc/badfiles.txt") << "share/a.txt ---> x\r\n";

  const std::vector<Row> rows = {
      // 操作
      {B, menucmd::kLogin, {"log-in"}},
      {B, menucmd::kRegister, {}, -1, "", kWebPage, kRegistrationPage},
      {B, menucmd::kRestartService, {}, -1, "", kWebPage, "", "StopService"},
      // 设置
      {B, menucmd::kSystemSettings, {"system settings"}},
      {B, menucmd::kServiceSettings, {"service settings"}},
      {B, menucmd::kSkinOlive, {}, -1, "", kWebPage, "", "", "olive"},
      {B, menucmd::kSkinPink, {}, -1, "", kWebPage, "", "", "pink"},
      {B, menucmd::kSkinSea, {}, -1, "", kWebPage, "", "", "sea"},
      // 个人
      {B, menucmd::kPersonalPage, {}, CLeftView::kPersonal},
      {B, menucmd::kEditMyInfo, {"personal information"}},
      {B, menucmd::kMyWealth, {"wealth"}, CLeftView::kPersonal},
      // 好友
      {B, menucmd::kFriendsPage, {}, CLeftView::kFriends},
      {B, menucmd::kFindUsers, {"find users"}},
      {B, menucmd::kAddFriend, {"add friend"}},
      {B, menucmd::kAddFriendGroup, {"add group"}, CLeftView::kFriends},
      // 内容
      {B, menucmd::kHomePage, {}, -1, w1 + "vorn.html"},
      {B, menucmd::kForum, {}, -1, w1 + "bbs.html"},
      {B, menucmd::kSeeds, {}, -1, roots.webRoot2 + "seed/hotseed.htm"},
      {B, menucmd::kDisclaimer, {}, -1, w1 + "mianze.htm"},
      {B, menucmd::kQuestions, {}, -1, w1 + "vorn_faq.htm"},
      {B, menucmd::kRecommendation, {recommend, "box:" + GBK("正在为您定制个性化推荐")}},
      {B, menucmd::kRecomputeRecommendation, {"box:" + GBK("正在为您定制个性化推荐")}},
      {B, menucmd::kWebSearch, {}, -1, w1},
      {B, menucmd::kCourses, {}, -1, kCoursePage},
      {B, menucmd::kTelevision, {}, -1, w1 + "channels.html"},
      {B, menucmd::kNewVersion, {}, -1, "", kWebPage, w1 + "download.html"},
      {B, menucmd::kBugReport, {}, -1, roots.webRoot3 + "contact.html?uid=10001"},
      {B, menucmd::kContactUs, {}, -1, "", kWebPage, "mailto:"},
      {B, menucmd::kVideo, {}, -1, kVideoPage},
      // 共享
      {B, menucmd::kSharePage, {}, CLeftView::kShare},
      {B, menucmd::kChangeShareRoot, {"change share"}},
      {B, menucmd::kAddShareFolder, {"add share"}},
      {B, menucmd::kServiceStatus, {}, -1, GBK("对外服务状态"), kServiceStatusPage},
      {B, menucmd::kSensitiveFiles, {}, -1, "", kWebPage, "badfiles.txt"},
      // 帮助
      {B, menucmd::kAbout, {"about"}, -1, GBK(" 版本说明 "), kTextPage},
      {B, menucmd::kPointsRules, {}, -1, GBK(" Vorn积分规则 "), kTextPage},
      {B, menucmd::kPenaltyRules, {}, -1, GBK(" Vorn处罚规则 "), kTextPage},
      {B, menucmd::kUserGuide, {"box:" + GBK("找不到文件 ") + home_ / "Doc/VornHelp.chm"}},
      // 记录
      {B, menucmd::kPointsRecord, {}, -1, GBK(" 积分增减记录 "), kTextPage},
      {B, menucmd::kClearPointsRecord, {"box:" + GBK("您确实要清空积分增减记录吗？")}},
      {B, menucmd::kSearchHistory, {}, CLeftView::kHistory},
      {B, menucmd::kBrowseHistory, {}, CLeftView::kHistory},
      {B, menucmd::kDownloadHistory, {}, CLeftView::kHistory},
      {B, menucmd::kClearSearchHistory, {"box:" + GBK("您确实要清空搜索记录吗？")}},
      {B, menucmd::kClearBrowseHistory, {"box:" + GBK("您确实要清空浏览记录吗？")}},
      {B, menucmd::kClearDownloadHistory, {"box:" + GBK("您确实要清空下载记录吗？")}},
      {B, menucmd::kClearAllHistory, {"box:" + GBK("您确实要清空所有记录吗？")}},
      {B, menucmd::kSystemMessages, {}, -1, GBK(" Vorn 系统消息 "), kTextPage},
      {B, menucmd::kClearSystemMessages, {"box:" + GBK("您确实要清空消息记录吗？")}},
      {B, menucmd::kServedLog, {}, -1, GBK(" 被下载日志 "), kTextPage},
      {B, menucmd::kClearServedLog, {"box:" + GBK("您确实要清空被下载日志吗？")}},
      // The start menu and the layout buttons beside it.
      {S, menucmd::kStartSites, {}, CLeftView::kFriends},
      {S, menucmd::kStartMyWealth, {"wealth"}},
      {S, menucmd::kStartMyInfo, {}, CLeftView::kPersonal},
      {S, menucmd::kStartFindUsers, {"find users"}},
      {S, menucmd::kStartAddFriend, {"add friend"}},
      {S, menucmd::kStartEditMyInfo, {"personal information"}},
      {S, menucmd::kStartLocalFolders, {}, CLeftView::kShare},
      {S, menucmd::kStartChangeShareRoot, {"change share"}},
      {S, menucmd::kStartAddShareFolder, {"add share"}},
      {S, menucmd::kStartHistory, {}, CLeftView::kHistory},
      {S, menucmd::kStartMisClick, {"box:" + GBK("点错了")}},
      {S, kBottomOneFrame, {}, -1, "", kWebPage, "", "", "", 0},
      {S, kBottomTwoFrame, {}, -1, "", kWebPage, "", "", "", 1},
      // The tray menu.
      {T, menucmd::kHideWindow, {}, -1, "", kWebPage, "", "", "", -1, 0},
      {T, menucmd::kShowWindow, {}, -1, "", kWebPage, "", "", "", -1, 1},
      {T, menucmd::kDefaultSize, {}, -1, "", kWebPage, "", "", "", -1, 1},
      {T, menucmd::kAbout, {"about"}},
  };

  // The table holds every item of every menu; "退出" closes the window and has a test of its own.
  std::set<int> bar, start, tray;
  for (const MenuBarButton& button : MenuBarButtons()) CommandsOf(MenuBarMenu(button.id), bar);
  CommandsOf(StartMenu(), start);
  CommandsOf(TrayMenu(), tray);
  bar.erase(menucmd::kExit);
  tray.erase(menucmd::kExit);
  for (const Row& row : rows) {
    (row.source == B ? bar : row.source == S ? start : tray).erase(row.command);
  }
  EXPECT_TRUE(bar.empty()) << "a button-bar command without a row: " << *bar.begin();
  EXPECT_TRUE(start.empty()) << "a start-menu item without a row: " << *start.begin();
  EXPECT_TRUE(tray.empty()) << "a tray item without a row: " << *tray.begin();

  ModalRecorder modals;
  CLeftView& left = *frame.GetLeftView();
  CVornTab& tabs = *frame.GetRightView()->GetTabs();
  for (const Row& row : rows) {
    SCOPED_TRACE("command " + std::to_string(row.command));
    // Start from the other state, so that nothing holds already before the command.
    while (tabs.GetPageCount() > 0) tabs.ClosePage(0);
    left.ShowPage(row.leftPage == CLeftView::kFriends ? CLeftView::kShare : CLeftView::kFriends);
    if (row.downloadPane >= 0) frame.ShowDownloadPane(row.downloadPane == 0);
    if (row.windowShown == 1) {
      frame.Hide();
      ASSERT_TRUE(driver_.RunUntil([&] { return !frame.IsShownOnScreen(); }));
    }
    modals.seen.clear();
    launched_.clear();
    if (calls_) calls_->clear();

    Run(frame, row.source, row.command);
    // Text pages come a turn of the event loop later.
    driver_.RunUntil(
        [&] { return row.page.empty() || (tabs.GetActivePage() && tabs.GetActivePage()->GetAddress() == row.page); });
    driver_.Settle();

    EXPECT_EQ(modals.seen, row.modals);
    if (row.leftPage >= 0) {
      EXPECT_EQ(left.GetCurrentPage(), row.leftPage);
      EXPECT_TRUE(left.GetPage(row.leftPage)->GetWindow()->IsShown());
    }
    if (!row.page.empty()) {
      ASSERT_NE(tabs.GetActivePage(), nullptr);
      EXPECT_EQ(tabs.GetActivePage()->GetAddress(), row.page);
      EXPECT_EQ(tabs.GetActivePage()->GetPageKind(), row.pageKind);
    }
    if (!row.launched.empty()) {
      EXPECT_TRUE(Launched(launched_, row.launched)) << row.launched;
    }
    if (!row.bridgeCall.empty()) {
      EXPECT_TRUE(BridgeWasCalled(row.bridgeCall)) << row.bridgeCall;
    }
    if (!row.skin.empty()) {
      EXPECT_EQ(services_->State().skinType, row.skin);
    }
    if (row.downloadPane >= 0) {
      EXPECT_EQ(frame.IsDownloadPaneShown(), row.downloadPane == 1);
    }
    if (row.windowShown >= 0) {
      EXPECT_TRUE(driver_.RunUntil([&] { return frame.IsShownOnScreen() == (row.windowShown == 1); }));
    }
  }
}

// "退出" of the button bar runs the close path; a close that the user calls off at the question
// about unfinished downloads still reports the user offline and leaves the window open.
class RefusingDownloads : public DownloadPaneMaker {
 public:
  class Pane : public CDownloadView {
   public:
    Pane(wxWindow* parent, ViewContext& context, int& asked) : CDownloadView(parent, context), asked_(asked) {}
    // False: the user called the close off.
    bool SaveUnfinishedTasks() override {
      ++asked_;
      return !refuse;
    }
    bool refuse = true;

   private:
    int& asked_;
  };
  DownloadPane* MakeDownloadPane(wxWindow* parent, ViewContext& context) override {
    pane = new Pane(parent, context, asked);
    return pane;
  }
  Pane* pane = nullptr;
  int asked = 0;
};

TEST_F(FrameCommandsTest, TheCloseReportsOfflineAlsoWhenTheUserCallsItOff) {
  RefusingDownloads downloads;
  windows_.downloadPane = &downloads;
  CMainFrame& frame = *MakeFrame();
  CVornTab& tabs = *frame.GetRightView()->GetTabs();
  const auto offlineReports = [&] {
    int reports = 0;
    for (int i = 0; i < tabs.GetPageCount(); ++i) {
      if (tabs.GetPage(i)->IsPostPage() && tabs.GetPage(i)->GetAddress().rfind("online=0&", 0) == 0) ++reports;
    }
    return reports;
  };

  frame.DoClose();
  EXPECT_EQ(downloads.asked, 1);
  EXPECT_EQ(offlineReports(), 1) << "reported offline although the close was called off";
  EXPECT_FALSE(services_->State().closing.IsSet());
  driver_.Settle();
  EXPECT_TRUE(frame_) << "the window stays";

  // Agreed: the button bar's "退出" closes the window.
  downloads.pane->refuse = false;
  wxCommandEvent exit(wxEVT_MENU, menucmd::kExit);
  frame.GetVornView()->GetMenuBar()->ProcessWindowEvent(exit);
  EXPECT_EQ(downloads.asked, 2);
  EXPECT_TRUE(services_->State().closing.IsSet());
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_; })) << "the window goes";
}

// Message 9999 to the bottom bar: the address on the clipboard opens as a web page in the right
// pane, with the main window in front. The online count keeps one form from the start on.
TEST_F(FrameCommandsTest, TheBottomBarOpensTheClipboardAddressAndShowsOneFormOfTheOnlineCount) {
  CMainFrame& frame = *MakeFrame();
  CBottomView& bottom = *frame.GetBottomView();
  EXPECT_EQ(bottom.GetOnlineText(), GBK("在线:未知"));
  const std::string eleven = "<OnlineNum>11</OnlineNum><InfoList></InfoList>";
  platform::SendMessageA(frame.GetMessageHandle(), services_->Messages()[UiMessage::FindNeighbor], SidParam(1),
                         PayloadParam(&eleven));
  EXPECT_EQ(bottom.GetOnlineText(), GBK("在线:11"));

  const std::string address = "http://127.0.0.1:9/clipboard.html";
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject(address));
  wxTheClipboard->Close();
  ASSERT_NE(bottom.GetMessageHandle(), 0u);
  EXPECT_EQ(platform::SendMessageA(bottom.GetMessageHandle(), kOpenClipboardAddressMessage, 0, 0), 0);
  CVornTab& tabs = *frame.GetRightView()->GetTabs();
  ASSERT_NE(tabs.GetActivePage(), nullptr);
  EXPECT_EQ(tabs.GetActivePage()->GetAddress(), address);
  EXPECT_TRUE(tabs.GetActivePage()->IsWebPage());
}

// The log-in notice 12 seconds after the start and a broadcast page come up in pop-ups that show
// the page in the program's browser.
TEST_F(FrameCommandsTest, TheLogInNoticeAndABroadcastPageShowInThePopUpsBrowser) {
  CMainFrame& frame = *MakeFrame();
  Advance(CMainFrame::kLoginNoticeMs - 1);
  EXPECT_EQ(frame.LoginNotice(), nullptr);
  Advance(1);
  CNotifyPopupWnd* notice = frame.LoginNotice();
  ASSERT_NE(notice, nullptr) << "the log-in notice shows";
  EXPECT_EQ(notice->GetKind(), CNotifyPopupWnd::Kind::WebPage);
  EXPECT_NE(dynamic_cast<CHtmlCtrl*>(notice->PagePanel()), nullptr) << "its page is in the program's browser";

  const std::string page = "<MSGTYPE>BROURL</MSGTYPE><MSGVALUE>http://127.0.0.1:9/news.html</MSGVALUE>";
  platform::SendMessageA(frame.GetMessageHandle(), services_->Messages()[UiMessage::OnServerBrocastMsg], 0,
                         PayloadParam(&page));
  CNotifyPopupWnd* popup = frame.MessageLink().BroadcastPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(dynamic_cast<CHtmlCtrl*>(popup->PagePanel()), nullptr);
  frame.DoClose();
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_; }));
}

// A "vorn://" link to a file by its MD5 opens the download-properties dialog of the page dialogs
// for that name and MD5.
TEST_F(FrameCommandsTest, AFileLinkOpensTheDownloadPropertiesDialog) {
  CMainFrame& frame = *MakeFrame();
  ModalRecorder modals;
  frame.OpenCustomUrl("vorn://md5_0123456789abcdef0123456789abcdef_a%20b.txt");
  ASSERT_FALSE(modals.seen.empty());
  EXPECT_EQ(modals.seen.front(), "download properties a b.txt 0123456789abcdef0123456789abcdef");
}

// The download pane of the main window is the download list: the start menu's two-frame layout
// shows it, and a peer's file link typed into the address row starts its download there (the
// bridge is asked, the list gets its row) and shows the pane.
TEST_F(FrameCommandsTest, ThePeerFileLinkOfTheAddressRowDownloadsInTheDownloadList) {
  const std::string saveFolder = home_ / "incoming";
  CMainFrame& frame = *MakeFrame([&](CUISettings& settings) { settings.options.savePath = saveFolder; });
  UseRecordingBridge();
  auto* downloads = dynamic_cast<CDownloadView*>(frame.GetDownloadView());
  ASSERT_NE(downloads, nullptr);
  Run(frame, Source::Start, kBottomOneFrame);
  EXPECT_FALSE(frame.IsDownloadPaneShown());
  Run(frame, Source::Start, kBottomTwoFrame);
  EXPECT_TRUE(frame.IsDownloadPaneShown());
  EXPECT_TRUE(downloads->ListDialog()->IsShownOnScreen());
  frame.ShowDownloadPane(false);

  CVornView& top = *frame.GetVornView();
  top.GetAddressBox()->SetValue("vorn://010002/sample-10MB.bin");
  top.OnGoAddress();
  const std::string local = saveFolder + "/sample-10MB.bin";
  EXPECT_TRUE(BridgeWasCalled("DownloadFile([vorn://010002/sample-10MB.bin]," + local + ",,,0)"))
      << (calls_->empty() ? "" : calls_->back());
  DownloadTaskTable& table = downloads->ListDialog()->Table();
  ASSERT_EQ(table.RowCount(), 1);
  EXPECT_EQ(table.Row(0).localPath, local);
  EXPECT_EQ(downloads->ListDialog()->List()->Model().Text(0, kDlColState), GBK("新加任务"));
  EXPECT_TRUE(frame.IsDownloadPaneShown());
}

// Acts on the choose-mirrors dialog from its own modal loop once it has been painted.
class MirrorsAnswer : public wxEventFilter {
 public:
  explicit MirrorsAnswer(std::function<void(CChooseMirrorsDlg*)> act) : act_(std::move(act)) {
    wxEvtHandler::AddFilter(this);
  }
  ~MirrorsAnswer() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* dialog = window ? dynamic_cast<CChooseMirrorsDlg*>(wxGetTopLevelParent(window)) : nullptr;
    if (event.GetEventType() == wxEVT_PAINT && dialog && dialog->IsModal() && !done_) {
      done_ = true;
      dialog->CallAfter([this, dialog] { act_(dialog); });
    }
    return Event_Skip;
  }

 private:
  std::function<void(CChooseMirrorsDlg*)> act_;
  bool done_ = false;
};

// Adding a file of 250 sources asks with the choose-mirrors dialog over the main window: the
// whole count, 200, 150, 100 (chosen at first), 50 and 20. OK with an item keeps that many sources,
// chosen at random; Cancel drops the task and asks the service nothing.
TEST_F(FrameCommandsTest, ManySourcesAskWithTheChooseMirrorsDialog) {
  CMainFrame& frame = *MakeFrame();
  UseRecordingBridge();
  auto* downloads = dynamic_cast<CDownloadView*>(frame.GetDownloadView());
  ASSERT_NE(downloads, nullptr);
  DownloadRequest request;
  for (int i = 0; i < 250; ++i) request.sources.push_back("vorn://" + std::to_string(20000 + i) + "/a.bin");
  request.localPath = home_ / "a.bin";

  struct Answer {
    int item;  // chosen before the press; -1: Cancel
    size_t kept;
  };
  for (const Answer answer : {Answer{-1, 0}, Answer{-2, 100}, Answer{0, 250}, Answer{5, 20}}) {
    SCOPED_TRACE(answer.item);
    calls_->clear();
    std::vector<std::string> items;
    int selected = -1;
    bool asked = false;
    // The dialog answers from its own modal loop once it has been painted.
    MirrorsAnswer answering([&](CChooseMirrorsDlg* dialog) {
      asked = true;
      CVornComboBox& combo = *dialog->Choices();
      for (unsigned i = 0; i < combo.GetCount(); ++i) items.push_back(combo.GetString(i).ToStdString());
      selected = combo.GetSelection();
      if (answer.item >= 0) combo.SetSelection(answer.item);
      wxCommandEvent press(wxEVT_BUTTON, answer.item == -1 ? wxID_CANCEL : wxID_OK);
      press.SetEventObject(answer.item == -1 ? dialog->CancelButton() : dialog->OkButton());
      (answer.item == -1 ? dialog->CancelButton() : dialog->OkButton())->ProcessWindowEvent(press);
    });
    const int rows = downloads->ListDialog()->Table().RowCount();
    downloads->AddTask(request);
    EXPECT_TRUE(asked);
    EXPECT_EQ(items, (std::vector<std::string>{"250", "200", "150", "100", "50", "20"}));
    EXPECT_EQ(selected, 3);
    if (answer.kept == 0) {
      EXPECT_EQ(downloads->ListDialog()->Table().RowCount(), rows);
      EXPECT_FALSE(BridgeWasCalled("DownloadFile("));
      continue;
    }
    ASSERT_EQ(calls_->size(), 1u);
    const std::string& call = calls_->front();
    EXPECT_EQ(static_cast<size_t>(std::count(call.begin(), call.end(), ';')) + 1, answer.kept) << call;
  }
}

}  // namespace
}  // namespace apptest

// The main window's pages as the user reaches them: what the top row hands to the desktop's
// opener opens in the program or is told where that opener is missing or fails, a page opened
// again comes to the front instead of taking another tab, and a web page shows no download list.

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/eventfilter.h>

#include "common/gbk_text.h"
#include "tests/ui_app/frame_fixture.h"
#include "ui/views/core/menu_bar_actions.h"
#include "ui/views/core/menu_bar_model.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/core/menu_command_ids.h"
#include "ui/skin/close_tab_ctrl.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/views/browse_page.h"
#include "ui/views/download_pane.h"
#include "ui/views/menu_bar_dlg.h"
#include "ui/views/right_view.h"
#include "ui/views/vorn_tab.h"
#include "ui/views/vorn_view.h"

namespace apptest {
namespace {

// The texts of the message boxes that come up, each answered with OK from its own modal loop.
class BoxRecorder : public wxEventFilter {
 public:
  BoxRecorder() { wxEvtHandler::AddFilter(this); }
  ~BoxRecorder() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* box = window ? dynamic_cast<CSkinMsgBoxDlg*>(wxGetTopLevelParent(window)) : nullptr;
    if (!box || !box->IsModal() || box == answering_) return Event_Skip;
    answering_ = box;
    texts.push_back(box->Text());
    box->CallAfter([this, box] {
      answering_ = nullptr;
      box->EndModal(wxID_OK);
    });
    return Event_Skip;
  }

  std::vector<std::string> texts;

 private:
  CSkinMsgBoxDlg* answering_ = nullptr;
};

class FramePagesTest : public FrameFixture {
 protected:
  // A command of the button bar's menus, handed to the bar as its menu hands it on.
  static void RunBarCommand(CMainFrame& frame, int command) {
    CMenuBarDlg* bar = frame.GetVornView()->GetMenuBar();
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(bar);
    bar->ProcessWindowEvent(event);
  }

  void ClickOn(wxWindow* window) {
    ASSERT_TRUE(driver_.MoveTo(window, wxPoint(window->GetSize().x / 2, window->GetSize().y / 2)));
    driver_.Input().MouseClick();
  }

  // Types a keyword into the top row's keyword box and presses Enter.
  void SearchInTopRow(CMainFrame& frame, const char* keyword) {
    CVornComboBox* box = frame.GetVornView()->GetKeywordBox();
    box->SetValue("");
    ASSERT_TRUE(driver_.Activate(&frame));
    ClickOn(box->GetTextCtrl());
    ASSERT_TRUE(driver_.RunUntil([box] { return box->GetTextCtrl()->HasFocus(); }));
    driver_.Input().Text(keyword);
    ASSERT_TRUE(driver_.RunUntil([box, keyword] { return box->GetValue() == keyword; }));
    driver_.Input().Char(WXK_RETURN);
  }

  // Runs events until the tab strip shows a web page whose address starts with `address`.
  bool ShowsWebPage(CVornTab& tabs, const std::string& address) {
    return driver_.RunUntil([&] {
      const CBrowsePage* page = tabs.GetActivePage();
      return page && page->IsWebPage() && page->GetAddress().rfind(address, 0) == 0;
    });
  }
};

// Where the desktop's opener is not installed, or fails (no browser, no mail program behind it):
// the web search typed in the top row and the registration page open in a page of the program's
// own browser; the contact address and the files of the program folder are told in a box.
TEST_F(FramePagesTest, WhereTheDesktopsOpenerFailsWebAddressesOpenInTheProgramAndTheRestIsTold) {
  desktopOpener_ = true;
  CMainFrame& frame = *MakeFrame();
  CVornTab& tabs = *frame.GetRightView()->GetTabs();
  std::ofstream(home_ / "Doc/badfiles.txt") << "share/a.txt ---> x\r\n";
  const WebRoots roots = services_->Remote().GetWebRoots();
  const std::string mail = GetContactEmail(home_.ProgramDir()).substr(7);
  const struct {
    const char* opener;
    const char* script;  // the opener on PATH; none when null
  } cases[] = {{"missing", nullptr}, {"failing", "#!/bin/sh\nexit 4\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("an opener ") + c.opener);
    testsupport::TempDir bin;
    if (c.script) {
      std::ofstream(bin / "xdg-open") << c.script;
      ::chmod((bin / "xdg-open").c_str(), 0755);
    }
    testsupport::ScopedEnv path("PATH", bin.path());
    while (tabs.GetPageCount() > 0) tabs.ClosePage(0);

    SearchInTopRow(frame, "sample");
    EXPECT_TRUE(ShowsWebPage(tabs, roots.searchBase + "sample"));
    EXPECT_FALSE(frame.IsDownloadPaneShown());
    RunBarCommand(frame, menucmd::kRegister);  // 注册新ID
    EXPECT_TRUE(ShowsWebPage(tabs, kRegistrationPage));

    BoxRecorder boxes;
    const std::pair<int, std::string> told[] = {
        {menucmd::kContactUs, GBK("没有可以写邮件的程序。请用您的邮件程序写信到 ") + mail},  // 联系我们
        {menucmd::kUserGuide, GBK("找不到文件 ") + home_ / "Doc/VornHelp.chm"},              // 使用指南
        {menucmd::kSensitiveFiles,
         GBK("没有可以打开这个文件的程序：") + home_ / "Doc/badfiles.txt"},  // 查看敏感文件列表
    };
    for (const auto& [command, text] : told) {
      RunBarCommand(frame, command);
      EXPECT_TRUE(driver_.RunUntil([&] { return !boxes.texts.empty(); })) << command;
      EXPECT_EQ(boxes.texts, std::vector<std::string>{text}) << command;
      boxes.texts.clear();
    }
    EXPECT_EQ(tabs.GetPageCount(), 2);
  }
}

// 论坛, the served-files log and a "vorn://" address opened again bring their tab to the front
// (the log with its text read again) instead of opening another.
TEST_F(FramePagesTest, APageOpenedAgainComesToTheFrontInsteadOfANewTab) {
  CMainFrame& frame = *MakeFrame();
  BoxRecorder boxes;  // the folder cannot be read without a service
  CVornTab& tabs = *frame.GetRightView()->GetTabs();
  CColorButton* forum = frame.GetVornView()->GetMenuBar()->GetButton(kBarForum);
  std::ofstream(home_ / "report.txt") << "first\n";
  const auto logText = [&tabs]() -> std::string {
    const CBrowsePage* page = tabs.GetActivePage();
    return page && page->GetEdit() ? page->GetEdit()->GetValue().utf8_string() : std::string();
  };

  ClickOn(forum);
  ASSERT_TRUE(driver_.RunUntil([&] { return tabs.GetPageCount() == 1; }));
  CBrowsePage* forumPage = tabs.GetPage(0);
  RunBarCommand(frame, menucmd::kServedLog);  // 被下载日志
  ASSERT_TRUE(driver_.RunUntil([&] { return tabs.GetPageCount() == 2 && logText().find("first") == 0; }));
  CBrowsePage* logPage = tabs.GetPage(1);
  frame.OpenCustomUrl("vorn://10002");
  ASSERT_EQ(tabs.GetPageCount(), 3);
  CBrowsePage* folderPage = tabs.GetPage(2);

  ClickOn(forum);
  EXPECT_TRUE(driver_.RunUntil([&] { return tabs.GetActivePage() == forumPage; }));
  EXPECT_TRUE(forumPage->IsShown());
  EXPECT_FALSE(folderPage->IsShown());
  EXPECT_FALSE(frame.IsDownloadPaneShown());
  std::ofstream(home_ / "report.txt") << "second\n";
  RunBarCommand(frame, menucmd::kServedLog);
  EXPECT_TRUE(driver_.RunUntil([&] { return tabs.GetActivePage() == logPage && logText().find("second") == 0; }));
  frame.OpenCustomUrl("vorn://10002");
  EXPECT_EQ(tabs.GetActivePage(), folderPage);
  EXPECT_TRUE(frame.IsDownloadPaneShown());
  EXPECT_EQ(tabs.GetPageCount(), 3);
  EXPECT_EQ(tabs.GetTabCtrl()->GetCurSel(), 2);
}

// A web page leaves no download list on the screen: the list shown under a folder page goes when
// the forum's page comes to the front, and the page takes its room.
TEST_F(FramePagesTest, AWebPageShowsNoDownloadList) {
  CMainFrame& frame = *MakeFrame();
  BoxRecorder boxes;  // the folder cannot be read without a service
  CVornTab& tabs = *frame.GetRightView()->GetTabs();
  wxWindow* list = frame.GetDownloadView()->GetWindow();
  frame.OpenCustomUrl("vorn://10002");
  ASSERT_TRUE(frame.IsDownloadPaneShown());
  ASSERT_TRUE(driver_.RunUntil([&] { return list->IsShownOnScreen(); }));
  const wxRect listed = list->GetScreenRect();

  ClickOn(frame.GetVornView()->GetMenuBar()->GetButton(kBarForum));
  ASSERT_TRUE(driver_.RunUntil([&] { return tabs.GetActivePage() && tabs.GetActivePage()->IsWebPage(); }));
  EXPECT_FALSE(frame.IsDownloadPaneShown());
  EXPECT_TRUE(driver_.RunUntil([&] { return !list->IsShownOnScreen(); })) << "the list stays over the page";
  const wxPoint middle(listed.x + listed.width / 2, listed.y + listed.height / 2);
  EXPECT_TRUE(tabs.GetActivePage()->GetScreenRect().Contains(middle));

  // A link to no user is refused, and the page in front stays without the list.
  boxes.texts.clear();
  frame.OpenCustomUrl("vorn://nobody");
  EXPECT_NE(std::find(boxes.texts.begin(), boxes.texts.end(), GBK("不合法的Vorn ID")), boxes.texts.end());
  EXPECT_FALSE(frame.IsDownloadPaneShown());
}

}  // namespace
}  // namespace apptest

// A peer's folders on the local network as the run command lays it out (scripts/local_network.sh
// on ports the system picks, alice's and bob's real VornSvr): alice's program's main window is
// made in this process by the program's own owner of its windows and linked to her service
// through the built bridge. She types bob's folder address into the address row and clicks go,
// opens "music", goes back, and downloads a file from the page with the digest its listing gives
// (the download-properties dialog is stood in for by one that takes the file into a folder of
// the test's own); the file arrives byte for byte. While it runs, bob's service lists alice among
// the peers it serves, as his status page shows them; then bob denies her, which cuts her
// download, and her next request is refused.
// A folder alice adds on her share page through the add-share dialog is listed to bob at his next
// request and he downloads from it; a file she downloads through the download-properties dialog
// shows on her history page, through the built history library loaded as the program loads it.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/service/command_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_layout.h"
#include "tests/ui_files/peer_page_rows.h"
#include "tests/ui_people/local_program.h"
#include "ui/app/main_frame.h"
#include "ui/core/bottom_bar_model.h"
#include "ui/core/download_paths.h"
#include "ui/core/reply_parsers.h"
#include "ui/views/core/upload_rows.h"
#include "ui/core/menu_command_ids.h"
#include "ui/files/dir_list_ctrl.h"
#include "ui/files/download_properties_dlg.h"
#include "ui/files/history_page.h"
#include "ui/files/share_dialogs.h"
#include "ui/files/share_page.h"
#include "ui/skin/skin_menu_window.h"
#include "ui/skin/skin_popup_menu.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/skin/wx_text.h"
#include "ui/views/bottom_view.h"
#include "ui/views/browse_page.h"
#include "ui/views/download_pane.h"
#include "ui/views/left_view.h"
#include "ui/views/pane_links.h"
#include "ui/views/people_opener.h"
#include "ui/views/right_view.h"
#include "ui/views/vorn_tab.h"
#include "ui/views/vorn_view.h"

namespace {

namespace fs = std::filesystem;
using filestest::RowNamed;
using peopletest::Bridge;
using peopletest::ConnectAsProgram;
using peopletest::LocalProgram;
using peopletest::ProgramHome;
using svcxml::XmlGetValue;
using viewtest::ClickOn;
using viewtest::ModalDriver;
using viewtest::WhenShown;

constexpr int kDeadlineMs = 60000;

// Stands in for the download-properties dialog: OK at once, the file going into `folder`, with
// the sources, size and digest the page handed over.
class TakeIntoFolder : public PageDialogs {
 public:
  void RunDialog(ProgramDialog, wxWindow*) override {}
  bool RunAdvancedSearch(wxWindow*, int32_t&, int32_t&) override { return false; }
  void RunMassMessage(wxWindow*, const std::vector<UserId>&) override {}
  void ShowPeerNotice(const std::string&, const std::string&) override {}
  void ShowDownloadProperties(const DownloadPropertiesRequest& request) override {
    asked.push_back(request);
    if (!frame) return;
    const std::optional<std::string> local = ConfinedChildPath(folder, request.fileName);
    DownloadPane* downloads = frame->Context().panes.Downloads();
    if (!local || !downloads) return;
    DownloadRequest download;
    download.sources = request.sources;
    download.localPath = *local;
    download.size = static_cast<uint32_t>(request.exactSize);
    // The listing's digest: 32 zeros, a folder listing computes none.
    download.md5 = request.md5;
    downloads->AddTask(download);
  }

  std::string folder;
  CMainFrame* frame = nullptr;
  std::vector<DownloadPropertiesRequest> asked;
};

// The peers bob's service serves now, as his status page's rows show them ("下载 10001").
std::vector<std::string> BobsServedRows(commandtest::LinkClient& bob) {
  if (!bob.SendCommand("<Cmd>GETFTPSTATUS</Cmd>\n")) return {};
  const std::optional<std::string> answer =
      bob.ReceiveMatching([](const std::string& text) { return XmlGetValue(text, "Cmd") == "FTPSTATUS"; }, 2000);
  if (!answer) return {};
  ListModel model;
  UploadRows rows(model);
  rows.Update(ParseUploadItems(*answer), UploadRows::kServing);
  std::vector<std::string> shown;
  for (int row = 0; row < model.RowCount(); ++row)
    shown.push_back(std::string(model.Text(row, 0)) + " " + std::string(model.Text(row, 1)));
  return shown;
}

// Alice's page of a peer's folder opened from her address row: the address typed, then go. The
// address row follows the web site's cookie page whenever that page loads, also while the user
// types (the program's web pages load slowly in the first minute of a test process): a go that
// opened that page instead is tried again with the address typed anew.
CDirListPane* OpenAddress(ModalDriver& driver, CMainFrame& frame, const std::string& address) {
  CVornView* top = frame.GetVornView();
  CVornTab* tabs = frame.GetRightView()->GetTabs();
  CBrowsePage* page = nullptr;
  const auto opened = [&] {
    page = tabs->GetActivePage();
    return page && page->IsDirListPage();
  };
  for (int attempt = 0; attempt < 4 && !opened(); ++attempt) {
    top->GetAddressBox()->SetValue(address);
    ClickOn(driver, top->GetGoButton());
    driver.RunUntil(opened, kDeadlineMs / 4);
  }
  return opened() ? dynamic_cast<CDirListPane*>(page->GetDirList()) : nullptr;
}

// What both services said so far, their last lines (they are read as they are waited for).
std::string Outputs(testsupport::RunLayout& run) {
  run.AliceService().WaitForOutput("\x01", 100);
  run.BobService().WaitForOutput("\x01", 100);
  const auto tail = [](const std::string& text) { return text.substr(text.size() > 6000 ? text.size() - 6000 : 0); };
  return "\nalice:\n" + tail(run.AliceService().Output()) + "\nbob:\n" + tail(run.BobService().Output());
}

using BrowseNetworkTest = peopletest::LocalNetworkTest;

TEST_F(BrowseNetworkTest, AliceBrowsesBobsFoldersDownloadsAFileAndBobDeniesHer) {
  testsupport::RunLayout& run = Run();
  ProgramHome home(Bridge::Built, run.AliceHome());
  testsupport::DesktopProcess& service = run.AliceService();
  testsupport::TempDir downloads;
  TakeIntoFolder properties;
  properties.folder = downloads.path();
  ProgramWindows::Overrides windows;
  windows.pageDialogs = &properties;

  peopletest::BoxCloser& boxes = Boxes();
  ModalDriver& driver = Driver();
  LocalProgram alice(home, driver, windows);
  CMainFrame* frame = &alice.Frame();
  properties.frame = frame;
  ASSERT_TRUE(alice.LinkAndLogIn(10001)) << service.Output();

  // Bob's service, asked as his program asks it.
  commandtest::LinkClient bob;
  ASSERT_TRUE(ConnectAsProgram(bob, run.BobHome())) << run.BobService().Output();

  // The address typed into the address row, then the go button.
  CDirListPane* pane = OpenAddress(driver, *frame, "vorn://010002/");
  ASSERT_NE(pane, nullptr);
  CVornView* top = frame->GetVornView();
  CVornTab* tabs = frame->GetRightView()->GetTabs();
  CBrowsePage* page = tabs->GetActivePage();
  EXPECT_EQ(pane->Browser().CurrentLink(), "vorn://10002/");
  ASSERT_TRUE(driver.RunUntil([&] { return RowNamed(*pane, "music") >= 0; }, kDeadlineMs))
      << service.Output() << run.BobService().Output();
  EXPECT_GE(RowNamed(*pane, "sample-1MB.bin"), 0);
  EXPECT_NE(page->StatusText().find(GBK("成功,共")), std::string::npos);
  // The peer's information fills the peer line.
  EXPECT_TRUE(driver.RunUntil([&] { return page->PeerLineText().find("bob(10002)") == 0; }, kDeadlineMs))
      << page->PeerLineText();

  // "music" opened as a double click opens it, then back.
  pane->ActivateRow(RowNamed(*pane, "music"));
  EXPECT_EQ(pane->Browser().CurrentLink(), "vorn://10002/music/");
  ASSERT_TRUE(driver.RunUntil([&] { return RowNamed(*pane, "sample-song.mp3") >= 0; }, kDeadlineMs));
  // The address row and the tab show the folder's link as it was opened.
  EXPECT_EQ(top->GetAddressBox()->GetValue().ToStdString(), "vorn://10002/music");
  EXPECT_EQ(tabs->GetPageTitle(tabs->FindPageIndex(page)), "vorn://10002/music");
  frame->Context().panes.GoBack();
  EXPECT_EQ(pane->Browser().CurrentLink(), "vorn://10002/");
  ASSERT_TRUE(driver.RunUntil([&] { return RowNamed(*pane, "sample-1MB.bin") >= 0; }, kDeadlineMs));
  EXPECT_EQ(pane->Browser().ForwardHistory().size(), 1u);

  // A file downloaded from the page: "立即下载" on its row.
  const int row = RowNamed(*pane, "sample-1MB.bin");
  pane->GetList()->Model().ClearSelection();
  pane->GetList()->Model().Select(row, true);
  pane->RunCommand(DirBrowser::kDownloadNow);
  ASSERT_EQ(properties.asked.size(), 1u);
  EXPECT_EQ(properties.asked[0].sources, std::list<std::string>{"vorn://10002/sample-1MB.bin"});
  const std::string shared = run.BobShare() + "/sample-1MB.bin";
  const std::string arrived = downloads.path() + "/sample-1MB.bin";

  // While it runs, bob's status lists alice among the peers he serves.
  const std::string servedAlice = GBK("下载") + " 10001";
  ASSERT_TRUE(driver.RunUntil(
      [&] {
        const std::vector<std::string> rows = BobsServedRows(bob);
        return std::find(rows.begin(), rows.end(), servedAlice) != rows.end();
      },
      kDeadlineMs))
      << run.BobService().Output();
  ASSERT_TRUE(driver.RunUntil([&] { return fs::exists(arrived); }, 4 * kDeadlineMs)) << Outputs(run);
  EXPECT_TRUE(testsupport::ReadBytes(arrived) == testsupport::ReadBytes(shared));

  // Bob denies her for 600 seconds (his status list's "阻挡用户" sends this): her next download
  // from him is refused and nothing arrives.
  ASSERT_TRUE(bob.SendCommand("<Cmd>KILLUSER</Cmd>\n<UID>10001</UID>\n<SEC>600</SEC>\n"));
  ASSERT_TRUE(run.BobService().WaitForOutput("user 10001 may not download for 600 seconds", kDeadlineMs))
      << run.BobService().Output();
  const int readme = RowNamed(*pane, "readme.txt");
  ASSERT_GE(readme, 0);
  pane->GetList()->Model().ClearSelection();
  pane->GetList()->Model().Select(readme, true);
  pane->RunCommand(DirBrowser::kDownloadNow);
  ASSERT_TRUE(
      driver.RunUntil([&] { return run.BobService().WaitForOutput("user 10001 is denied, refused", 50); }, kDeadlineMs))
      << run.BobService().Output();
  EXPECT_FALSE(fs::exists(downloads.path() + "/readme.txt"));
  EXPECT_TRUE(std::find(boxes.boxes.begin(), boxes.boxes.end(), GBK("操作失败") + "|" + GBK("浏览目录不成功")) ==
              boxes.boxes.end());

  // "聊天" on the page, twice: one chat window with bob, kept by the friends page, which hands it
  // his messages; the second click brings it forward instead of opening another.
  pane->RunCommand(DirBrowser::kChat);
  wxWindow* chat = frame->GetLeftView()->FindChatWindow(UserId{10002});
  ASSERT_NE(chat, nullptr);
  pane->RunCommand(DirBrowser::kChat);
  EXPECT_EQ(frame->GetLeftView()->FindChatWindow(UserId{10002}), chat);
  const auto shownChats = [] {
    return std::count_if(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                         [](wxWindow* window) { return dynamic_cast<ChatWindow*>(window) && window->IsShown(); });
  };
  EXPECT_EQ(shownChats(), 1);
  chat->Close();
}

// Bob's service asked, as his program's folder page asks it, for a folder of alice's shares; the
// listing it hands him (empty when none came).
std::string BobsListingOfAlice(commandtest::LinkClient& bob, const std::string& path) {
  static uint32_t sid = 500;
  ++sid;
  const std::string request = "<Fun>ReqDir</Fun>\n<Path>" + path + "</Path>\n<Recursive>0</Recursive>\n<SID>" +
                              std::to_string(sid) + "</SID>\n";
  if (!bob.SendCommand("<Cmd>MSG</Cmd>\n<SID>" + std::to_string(sid) +
                       "</SID>\n<MSGTYPE>ToSvr</MSGTYPE>\n<UID>10001</UID>\n<MSG>" + request + "</MSG>\n"))
    return {};
  const std::optional<std::string> answer =
      bob.ReceiveMatching([](const std::string& text) { return text.find("AckDir") != std::string::npos; }, 5000);
  return answer.value_or(std::string());
}

// A menu item chosen by real input: the pointer on it, then a click.
void ChooseMenuItem(ModalDriver& driver, SkinPopupMenu* menu, int index) {
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(driver.RunUntil([&] { return menu->Level(0)->IsShown(); }));
  SkinMenuWindow* level = menu->Level(0);
  const wxRect item = level->ItemScreenRect(index);
  driver.Input().MouseMove(wxPoint(item.x + item.width / 2, item.y + item.height / 2));
  ASSERT_TRUE(driver.RunUntil([&] { return level->Highlight() == index; }));
  driver.Input().MouseClick();
}

// The position of a command in a menu's first level.
int MenuIndexOf(const PopupMenuModel& menu, int command) {
  for (size_t i = 0; i < menu.Items().size(); ++i) {
    if (menu.Items()[i].id == command) return static_cast<int>(i);
  }
  return -1;
}

// A folder alice adds on her share page, through the start menu's "增加共享目录" and the add-share
// dialog, is listed to bob at his next request and he downloads a file of it byte for byte; a
// file alice downloads from bob through the download-properties dialog is recorded by the built
// history library, loaded and named its folder as the program does, and listed on her history
// page under today.
TEST_F(BrowseNetworkTest, AShareAliceAddsReachesBobAndHerDownloadShowsInHerHistory) {
  testsupport::RunLayout& run = Run();
  ProgramHome home(Bridge::Built, run.AliceHome());
  ModalDriver& driver = Driver();
  LocalProgram alice(home, driver);
  ASSERT_TRUE(alice.LinkAndLogIn(10001)) << run.AliceService().Output();
  commandtest::LinkClient bob;
  ASSERT_TRUE(ConnectAsProgram(bob, run.BobHome())) << run.BobService().Output();
  CMainFrame* frame = &alice.Frame();
  CLeftView* left = frame->GetLeftView();
  VornAppState& app = alice.App();

  testsupport::TempDir folders;
  const std::string extra = folders / "reports";
  fs::create_directories(extra);
  testsupport::WriteBytes(extra + "/report.bin", std::string(300000, 'r') + "end");
  const std::string shareName = "alice-reports";
  ASSERT_EQ(BobsListingOfAlice(bob, "/").find(shareName), std::string::npos) << "not shared yet";

  {
    SCOPED_TRACE("alice adds the folder through the start menu's add-share dialog");
    WhenShown<CAddShareDlg> dialog([&](CAddShareDlg* shown) {
      shown->NameBox()->SetValue(shareName);
      shown->FolderField()->GetTextCtrl()->ChangeValue(ToWx(extra));
      ClickOn(driver, shown->OkButton());
    });
    CBottomView* bottom = frame->GetBottomView();
    ClickOn(driver, bottom->GetButton(kBottomStart));
    ASSERT_TRUE(driver.RunUntil([&] { return bottom->OpenStartMenu() != nullptr; }));
    ChooseMenuItem(driver, bottom->OpenStartMenu(), MenuIndexOf(StartMenu(), menucmd::kStartAddShareFolder));
    ASSERT_TRUE(
        driver.RunUntil([&] { return dialog.Done() && app.config.shareMap.count(shareName) == 1; }, kDeadlineMs))
        << "the dialog took it";
    EXPECT_EQ(app.config.shareMap.at(shareName), extra);
    // The share page shows it.
    left->ShowPage(CLeftView::kShare);
    auto* sharePage = dynamic_cast<CSharePage*>(left->GetSharePage());
    ASSERT_NE(sharePage, nullptr);
    EXPECT_NE(sharePage->GetTree()->Model().FindByText(shareName), kNoNode);
  }
  {
    SCOPED_TRACE("bob's next listing of alice's shares holds it, and he downloads from it");
    std::string listing;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
          listing = BobsListingOfAlice(bob, "/");
          return listing.find(shareName) != std::string::npos;
        },
        kDeadlineMs))
        << listing << Outputs(run);
    EXPECT_NE(BobsListingOfAlice(bob, "/" + shareName + "/").find("report.bin"), std::string::npos);
    // Her configuration lists the share once, whoever of her program and her service wrote it.
    const std::string config = testsupport::ReadBytes(run.AliceHome() + "/config.xml");
    const std::string element = "<VIRTUALPATH>" + shareName + "</VIRTUALPATH>";
    const size_t first = config.find(element);
    EXPECT_NE(first, std::string::npos) << config;
    EXPECT_EQ(config.find(element, first + 1), std::string::npos) << config;

    testsupport::TempDir bobs;
    const std::string arrived = bobs / "report.bin";
    ASSERT_TRUE(bob.SendCommand("<Cmd>DOWNLOADFILE</Cmd>\n<URLS><URL>vorn://10001/" + shareName +
                                "/report.bin</URL>\n</URLS>\n<LOCALPATH>" + arrived +
                                "</LOCALPATH>\n<SEEDNAME></SEEDNAME>\n<MD5></MD5>\n"));
    const std::string expected = testsupport::ReadBytes(extra + "/report.bin");
    ASSERT_TRUE(driver.RunUntil(
        [&] {
          std::error_code error;
          return fs::file_size(arrived, error) == expected.size() && testsupport::ReadBytes(arrived) == expected;
        },
        4 * kDeadlineMs))
        << Outputs(run);
  }
  {
    SCOPED_TRACE("alice downloads a file of bob's through the download-properties dialog");
    CDirListPane* pane = OpenAddress(driver, *frame, "vorn://010002/");
    ASSERT_NE(pane, nullptr) << frame->GetVornView()->GetAddressBox()->GetValue().ToStdString();
    ASSERT_TRUE(driver.RunUntil([&] { return RowNamed(*pane, "readme.txt") >= 0; }, kDeadlineMs)) << Outputs(run);
    testsupport::TempDir downloads;
    WhenShown<CDownloadPropertiesDlg> properties([&](CDownloadPropertiesDlg* shown) {
      shown->FolderBox()->SetValue(ToWx(downloads.path()));
      ClickOn(driver, shown->FindWindow(CDownloadPropertiesDlg::kDownloadId));
    });
    pane->GetList()->Model().ClearSelection();
    pane->GetList()->Model().Select(RowNamed(*pane, "readme.txt"), true);
    pane->RunCommand(DirBrowser::kDownloadNow);
    ASSERT_TRUE(properties.Done());
    const std::string arrived = downloads / "readme.txt";
    const std::string shared = testsupport::ReadBytes(run.BobShare() + "/readme.txt");
    ASSERT_TRUE(driver.RunUntil([&] { return testsupport::ReadBytes(arrived) == shared; }, 4 * kDeadlineMs))
        << Outputs(run);

    // The history library wrote it into her program folder's history.
    EXPECT_NE(testsupport::ReadBytes(run.AliceHome() + "/History/10001_download_H7.vrx").find(arrived),
              std::string::npos);
    // Her history page, shown by its button on the left strip, lists it under today once its
    // menu shows the downloads.
    const PixelRect r = left->TitleBar().Strip().Button(CLeftView::kHistory).Rect();
    ASSERT_TRUE(driver.MoveTo(left, wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    driver.Input().MouseClick();
    ASSERT_TRUE(driver.RunUntil([&] { return left->GetCurrentPage() == CLeftView::kHistory; }));
    auto* history = dynamic_cast<CHistoryPage*>(left->GetHistoryPage());
    ASSERT_NE(history, nullptr);
    ClickOn(driver, history->ViewButton());
    ASSERT_TRUE(driver.RunUntil([&] { return history->ViewButton()->OpenMenu() != nullptr; }));
    ChooseMenuItem(driver, history->ViewButton()->OpenMenu(), 1);  // "下载", after the browse submenu
    TreeModel& model = history->GetTree()->Model();
    ASSERT_TRUE(driver.RunUntil([&] { return history->Tree().Kind() == HistoryKind::kDownloads; }));
    ASSERT_FALSE(model.Children(kTreeRoot).empty());
    const TreeNodeId today = model.Children(kTreeRoot)[0];
    EXPECT_EQ(model.Text(today), TimeBranchText(1));
    EXPECT_NE(model.FindByText(arrived, today), kNoNode);
  }
}

}  // namespace

// A peer's folders on the local network as the run command lays it out (scripts/local_network.sh
// on ports the system picks, alice's and bob's real VornSvr): alice's program's main window is
// made in this process by the program's own owner of its windows and linked to her service
// through the built bridge. She types bob's folder address into the address row and clicks go,
// opens "music", goes back, and downloads a file from the page (the download-properties dialog,
// which another part brings, is stood in for by one that takes the file into a folder of the
// test's own); the file arrives byte for byte. While it runs, bob's service lists alice among
// the peers it serves, as his status page shows them; then bob denies her, which cuts her
// download, and her next request is refused.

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
#include "ui/core/download_paths.h"
#include "ui/core/reply_parsers.h"
#include "ui/core/upload_rows.h"
#include "ui/files/dir_list_ctrl.h"
#include "ui/skin/vorn_combo_box.h"
#include "ui/skin/wx_text.h"
#include "ui/views/browse_page.h"
#include "ui/views/download_pane.h"
#include "ui/views/pane_links.h"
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

constexpr int kDeadlineMs = 60000;

// Stands in for the download-properties dialog: OK at once, the file going into `folder`, with
// the sources and size the page handed over.
class TakeIntoFolder : public PageDialogs {
 public:
  void RunDialog(ProgramDialog, wxWindow*) override {}
  bool RunAdvancedSearch(wxWindow*, int32_t&, int32_t&) override { return false; }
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
  CVornView* top = frame->GetVornView();
  top->GetAddressBox()->SetValue("vorn://010002/");
  ClickOn(driver, top->GetGoButton());
  CVornTab* tabs = frame->GetRightView()->GetTabs();
  CBrowsePage* page = nullptr;
  ASSERT_TRUE(driver.RunUntil(
      [&] {
        page = tabs->GetActivePage();
        return page && page->IsDirListPage();
      },
      kDeadlineMs));
  auto* pane = dynamic_cast<CDirListPane*>(page->GetDirList());
  ASSERT_NE(pane, nullptr);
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
  const auto outputs = [&] {
    // What the services said so far (their lines are read as they are waited for).
    service.WaitForOutput("\x01", 100);
    run.BobService().WaitForOutput("\x01", 100);
    const auto tail = [](const std::string& text) { return text.substr(text.size() > 6000 ? text.size() - 6000 : 0); };
    return "\nalice:\n" + tail(service.Output()) + "\nbob:\n" + tail(run.BobService().Output());
  };
  ASSERT_TRUE(driver.RunUntil([&] { return fs::exists(arrived); }, 4 * kDeadlineMs)) << outputs();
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
}

}  // namespace

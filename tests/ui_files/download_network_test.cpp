// Downloads on the local network as the run command lays it out (scripts/local_network.sh on
// ports the system picks, alice's and bob's real VornSvr): alice's program's main window is made
// in this process by the program's own owner of its windows and linked to her service through the
// built bridge. Bob's folder "music" (with a sub-folder the test adds to his share) is downloaded
// whole from its row on his page, opened by a link handed to the program, through the real
// download-properties dialog; bob's 10 MB sample, started by its link, finishes byte for byte
// after her service is killed in the middle and started again, and after her program is closed
// in the middle and started again (the unfinished task comes back from its file).

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_layout.h"
#include "tests/ui_files/peer_page_rows.h"
#include "tests/ui_people/local_program.h"
#include "ui/app/main_frame.h"
#include "ui/core/download_paths.h"
#include "ui/files/core/download_task_table.h"
#include "ui/files/dir_list_ctrl.h"
#include "ui/files/download_properties_dlg.h"
#include "ui/files/download_view.h"
#include "ui/views/browse_page.h"
#include "ui/views/right_view.h"
#include "ui/views/vorn_tab.h"

namespace {

namespace fs = std::filesystem;
using filestest::RowNamed;
using peopletest::Bridge;
using peopletest::LocalProgram;
using peopletest::ProgramHome;
using viewtest::WhenShown;

constexpr int kDeadlineMs = peopletest::kLocalNetworkDeadlineMs;
// Bob's service sends at most about 1 MB a second to one peer (its LimitBPS).
constexpr int kTransferDeadlineMs = 5 * kDeadlineMs;

std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

DownloadTaskTable& Tasks(CMainFrame& frame) {
  auto* view = dynamic_cast<CDownloadView*>(frame.GetDownloadView());
  return view->ListDialog()->Table();
}

// The percentage the list shows for the task saved as path, -1 while it has no row.
int Percent(CMainFrame& frame, const std::string& path) {
  DownloadTaskTable& tasks = Tasks(frame);
  const int row = tasks.FindRow(path);
  return row < 0 ? -1 : tasks.Row(row).percent;
}

// "path: percent state" of every row of the list.
std::string Rows(CMainFrame& frame) {
  DownloadTaskTable& tasks = Tasks(frame);
  std::string rows = "\nrows:";
  for (int row = 0; row < tasks.RowCount(); ++row) {
    rows += "\n" + tasks.Row(row).localPath + ": " + std::to_string(tasks.Row(row).percent) + "% " +
            tasks.Row(row).StateText();
  }
  return rows;
}

bool Has(const std::vector<std::string>& boxes, const std::string& box) {
  return std::find(boxes.begin(), boxes.end(), box) != boxes.end();
}

class DownloadNetworkTest : public peopletest::LocalNetworkTest {
 protected:
  // A sub-folder in bob's "music", made before the network fills his share around it.
  void PrepareLayout(testsupport::RunLayout& run) override {
    testsupport::WriteBytes(run.BobShare() + "/music/live/encore.bin", RandomBytes(300000, 7));
  }
  void SetUp() override {
    peopletest::LocalNetworkTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    home_ = std::make_unique<ProgramHome>(Bridge::Built, Run().AliceHome());
  }

  // Logged in, with downloads saved into the test's folder (the link downloads' folder and the
  // folder the page proposes).
  void Start(LocalProgram& alice) {
    ASSERT_TRUE(alice.LinkAndLogIn(10001)) << Run().AliceService().Output();
    alice.App().savePath = downloads_.path();
    alice.App().settings.options.savePath = downloads_.path();
  }

  // Waits until the file at path holds bytes.
  bool Arrives(const std::string& path, const std::string& bytes) {
    return Driver().RunUntil([&] { return fs::exists(path) && testsupport::ReadBytes(path) == bytes; },
                             kTransferDeadlineMs);
  }

  // What the services said lately (their lines are read as they are waited for).
  std::string Outputs() {
    Run().AliceService().WaitForOutput("\x01", 100);
    Run().BobService().WaitForOutput("\x01", 100);
    const auto tail = [](const std::string& text) { return text.substr(text.size() > 6000 ? text.size() - 6000 : 0); };
    return "\nalice:\n" + tail(Run().AliceService().Output()) + "\nbob:\n" + tail(Run().BobService().Output());
  }

  std::string BoxTexts() {
    std::string all = "\nboxes:";
    for (const std::string& box : Boxes().boxes) all += "\n" + box;
    return all;
  }

  testsupport::TempDir downloads_;
  std::unique_ptr<ProgramHome> home_;
};

TEST_F(DownloadNetworkTest, BobsFolderDownloadsWholeFromItsRowOnHisPage) {
  LocalProgram alice(*home_, Driver());
  Start(alice);
  CMainFrame& frame = alice.Frame();

  // Bob's link handed to the program opens his page.
  frame.OpenCustomUrl("vorn://010002/");
  CBrowsePage* page = nullptr;
  ASSERT_TRUE(Driver().RunUntil(
      [&] {
        page = frame.GetRightView()->GetTabs()->GetActivePage();
        return page && page->IsDirListPage();
      },
      kDeadlineMs));
  auto* pane = dynamic_cast<CDirListPane*>(page->GetDirList());
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(Driver().RunUntil([&] { return RowNamed(*pane, "music") >= 0; }, kDeadlineMs)) << Outputs();

  // "立即下载" on the folder's row; the download-properties dialog takes it into the folder
  // proposed (the test's).
  pane->GetList()->Model().ClearSelection();
  pane->GetList()->Model().Select(RowNamed(*pane, "music"), true);
  WhenShown<CDownloadPropertiesDlg> properties([](CDownloadPropertiesDlg* dialog) { dialog->OnDownload(); });
  pane->RunCommand(DirBrowser::kDownloadNow);
  ASSERT_TRUE(properties.Done());

  const std::string song = downloads_.path() + "/music/sample-song.mp3";
  const std::string encore = downloads_.path() + "/music/live/encore.bin";
  // The folder's listing makes a row of its file, the sub-folder's listing one of its own.
  ASSERT_TRUE(Driver().RunUntil([&] { return Percent(frame, song) >= 0 && Percent(frame, encore) >= 0; }, kDeadlineMs))
      << Outputs() << Rows(frame) << BoxTexts();
  ASSERT_TRUE(Arrives(song, testsupport::ReadBytes(Run().BobShare() + "/music/sample-song.mp3")))
      << Outputs() << Rows(frame) << BoxTexts();
  ASSERT_TRUE(Arrives(encore, testsupport::ReadBytes(Run().BobShare() + "/music/live/encore.bin")))
      << Outputs() << Rows(frame) << BoxTexts();
  // One row per file, none for a folder; both finished.
  ASSERT_TRUE(
      Driver().RunUntil([&] { return Percent(frame, song) == 100 && Percent(frame, encore) == 100; }, kDeadlineMs))
      << Rows(frame);
  EXPECT_EQ(Tasks(frame).RowCount(), 2) << Rows(frame);
  EXPECT_EQ(Tasks(frame).Row(Tasks(frame).FindRow(song)).StateText(), GBK("下载完成"));
  EXPECT_TRUE(Boxes().boxes.empty()) << BoxTexts();
}

TEST_F(DownloadNetworkTest, ADownloadFinishesAfterHerServiceIsKilledAndStartedAgain) {
  LocalProgram alice(*home_, Driver());
  Start(alice);
  CMainFrame& frame = alice.Frame();
  VornAppState& app = alice.App();
  frame.OpenCustomUrl("vorn://010002/sample-10MB.bin");
  const std::string local = downloads_.path() + "/sample-10MB.bin";
  // Far enough for the marks of what arrived to be on disk.
  ASSERT_TRUE(Driver().RunUntil([&] { return Percent(frame, local) >= 40; }, kDeadlineMs)) << Outputs() << Rows(frame);
  ASSERT_LT(Percent(frame, local), 100) << "the download ended before it could be cut";

  // Killed in the middle; the program sees its link go, and the user starts the service again.
  ASSERT_EQ(::kill(Run().AliceService().Pid(), SIGKILL), 0);
  ASSERT_TRUE(Run().AliceService().WaitForExit(kDeadlineMs).has_value());
  ASSERT_TRUE(Driver().RunUntil([&] { return !app.userId.IsSet(); }, kDeadlineMs));
  std::string why;
  ASSERT_TRUE(Run().RestartAliceService(why)) << why;

  // Linked again and logged in, the program sends its tasks again and this one finishes.
  EXPECT_TRUE(Arrives(local, testsupport::ReadBytes(Run().BobShare() + "/sample-10MB.bin")))
      << Outputs() << Rows(frame) << BoxTexts();
  ASSERT_TRUE(Driver().RunUntil([&] { return Percent(frame, local) == 100; }, kDeadlineMs)) << Rows(frame);
  EXPECT_EQ(Tasks(frame).Row(Tasks(frame).FindRow(local)).StateText(), GBK("下载完成"));
  // It went on from the blocks its bitmap marked (they reach the disk every 2 seconds) instead
  // of starting over.
  Run().AliceService().WaitForOutput("\x01", 100);
  EXPECT_EQ(Run().AliceService().Output().find("Request Blocks from 0 to 9 10002"), std::string::npos) << Outputs();
}

TEST_F(DownloadNetworkTest, AnUnfinishedDownloadComesBackWhenTheProgramStartsAgain) {
  const std::string local = downloads_.path() + "/sample-10MB.bin";
  const std::string taskFile = *home_ / "Doc/unFinishedTask.vrx";
  {
    LocalProgram alice(*home_, Driver());
    Start(alice);
    alice.Frame().OpenCustomUrl("vorn://010002/sample-10MB.bin");
    ASSERT_TRUE(Driver().RunUntil([&] { return Percent(alice.Frame(), local) >= 5; }, kDeadlineMs))
        << Outputs() << Rows(alice.Frame());
    ASSERT_LT(Percent(alice.Frame(), local), 100) << "the download ended before the program could close";
    // Closed as the user closes it: asked first, the task saved.
    const wxWeakRef<CMainFrame> window(&alice.Frame());
    alice.Frame().Close();
    ASSERT_TRUE(Driver().RunUntil([&] { return !window; }, kDeadlineMs));
    EXPECT_TRUE(Has(Boxes().boxes, GBK("VornTibo温馨提示") + "|" + GBK("您还有未下载完成的文件，是否真的要关闭Vorn？")))
        << BoxTexts();
  }
  EXPECT_NE(testsupport::ReadBytes(taskFile).find("sample-10MB.bin"), std::string::npos)
      << testsupport::ReadBytes(taskFile);
  EXPECT_NE(testsupport::ReadBytes(local), testsupport::ReadBytes(Run().BobShare() + "/sample-10MB.bin"));

  // Started again: the first log-in offers the task, the user accepts, and it finishes.
  LocalProgram again(*home_, Driver());
  Start(again);
  const std::string offer = GBK("温馨提示") + "|" + GBK("您上次关闭Vorn时有仍未下载完的任务，您要继续下载它们吗？");
  ASSERT_TRUE(Driver().RunUntil([&] { return Has(Boxes().boxes, offer); }, kDeadlineMs)) << BoxTexts();
  EXPECT_TRUE(Arrives(local, testsupport::ReadBytes(Run().BobShare() + "/sample-10MB.bin")))
      << Outputs() << Rows(again.Frame()) << BoxTexts();
  ASSERT_TRUE(Driver().RunUntil([&] { return Percent(again.Frame(), local) == 100; }, kDeadlineMs))
      << Rows(again.Frame());
}

}  // namespace

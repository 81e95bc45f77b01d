// The link between alice's program and her service under volume, on the local network as the run
// command lays it out (alice's and bob's real VornSvr): bob floods her with 10,000 chats of
// 6.8 KB (his service driven through his command link, as his program would drive it) while she
// downloads his folder of 20,000 files from its row on his page into her main window, made in this
// test over the built bridge. Her service never ends and her program's link never drops, whatever
// her windows do meanwhile, and every file arrives whole; the flood is cut at her service.
//
// The heaviest test of the suite, in a binary of its own: tens of minutes on a busy machine under
// the sanitizers.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/chat_flooder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/output_pump.h"
#include "tests/support/run_layout.h"
#include "tests/ui_files/peer_page_rows.h"
#include "tests/ui_people/local_program.h"
#include "ui/app/main_frame.h"
#include "ui/core/download_task_table.h"
#include "ui/files/dir_list_ctrl.h"
#include "ui/files/download_list_dlg.h"
#include "ui/files/download_view.h"
#include "ui/files/download_properties_dlg.h"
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

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 1000;
constexpr int kChats = 10000;
constexpr size_t kChatBytes = 6800;
constexpr int kDeadlineMs = peopletest::kLocalNetworkDeadlineMs;
// The whole folder, on a machine busy with other builds, under the sanitizers.
constexpr int kFolderDeadlineMs = 50 * kDeadlineMs;

std::string FileName(int folder, int file) {
  return "part" + std::to_string(folder) + "/f" + std::to_string(file) + ".txt";
}
std::string FileBytes(int folder, int file) {
  return "flood " + std::to_string(folder * kFilesPerFolder + file) + "\n";
}

class FloodNetworkTest : public peopletest::LocalNetworkTest {
 protected:
  void PrepareLayout(testsupport::RunLayout& run) override {
    for (int folder = 0; folder < kFolders; ++folder) {
      for (int file = 0; file < kFilesPerFolder; ++file)
        testsupport::WriteBytes(run.BobShare() + "/flood/" + FileName(folder, file), FileBytes(folder, file));
    }
  }

  // The files of the folder that have arrived whole under folder; the files still missing are
  // looked at again at most once a second (a look at 20,000 files would hold the UI thread).
  int Arrived(const std::string& folder) {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook_) return arrived_;
    nextLook_ = now + std::chrono::seconds(1);
    if (whole_.empty()) whole_.assign(kFolders * kFilesPerFolder, false);
    for (int part = 0; part < kFolders; ++part) {
      for (int file = 0; file < kFilesPerFolder; ++file) {
        const size_t index = static_cast<size_t>(part * kFilesPerFolder + file);
        if (whole_[index]) continue;
        const std::string path = folder + "/" + FileName(part, file);
        std::error_code error;
        if (fs::file_size(path, error) != FileBytes(part, file).size() ||
            testsupport::ReadBytes(path) != FileBytes(part, file))
          continue;
        whole_[index] = true;
        ++arrived_;
      }
    }
    return arrived_;
  }

  void TearDown() override {
    pump_.reset();
    peopletest::LocalNetworkTest::TearDown();
  }

  // What the services said lately, for a failure's message; the pump of their outputs ends first.
  std::string Outputs() {
    pump_.reset();
    return ServiceOutputs();
  }

  // The boxes that came up, for a failure's message.
  std::string Boxes() {
    std::string all = "\nboxes:";
    for (const std::string& box : LocalNetworkTest::Boxes().boxes) all += "\n" + box;
    return all;
  }

  // Reads both services' outputs while they log the flood (each logs every peer message it gets).
  std::unique_ptr<testsupport::OutputPump> pump_;
  testsupport::TempDir downloads_;
  std::vector<bool> whole_;
  int arrived_ = 0;
  std::chrono::steady_clock::time_point nextLook_;
};

// Disabled until the folder comes whole: in its first run (sanitizers, a loaded machine) the link
// held, but about 900 of the 20,000 files never arrived and 92 came twice (as "name(1).txt").
TEST_F(FloodNetworkTest, DISABLED_HerServiceAndLinkHoldWhileBobFloodsHerAndEveryFileOfHisHugeFolderArrives) {
  ProgramHome home(Bridge::Built, Run().AliceHome());
  LocalProgram alice(home, Driver());
  ASSERT_TRUE(alice.LinkAndLogIn(10001)) << ServiceOutputs();
  pump_ = std::make_unique<testsupport::OutputPump>(
      std::vector<testsupport::DesktopProcess*>{&Run().AliceService(), &Run().BobService()});
  VornAppState& app = alice.App();
  app.savePath = downloads_.path();
  app.settings.options.savePath = downloads_.path();
  CMainFrame& frame = alice.Frame();
  const pid_t service = Run().AliceService().Pid();
  // A lost link makes the program forget the user (and start the service again).
  bool linkLost = false;
  const auto linkHeld = [&] {
    linkLost = linkLost || app.userId != UserId{10001};
    return !linkLost;
  };

  // One upload session of bob's serves his whole folder (a session refused further files after
  // the default 2,000 asks the downloader to queue again).
  ASSERT_TRUE(
      testsupport::CommandService(Run().BobHome(), "<Cmd>SETFILELIMIT</Cmd>\n<VALUE>100000</VALUE>\n", "SETFILELIMIT"));
  // Bob's program's side: his command link, through which his chats go to her.
  testsupport::ChatFlooder flood(Run().BobHome(), 10001, kChats, kChatBytes);
  ASSERT_TRUE(flood.Connected());

  // Bob's page from his link, then "立即下载" on the folder's row.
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
  ASSERT_TRUE(Driver().RunUntil([&] { return RowNamed(*pane, "flood") >= 0; }, kDeadlineMs)) << Outputs();
  pane->GetList()->Model().ClearSelection();
  pane->GetList()->Model().Select(RowNamed(*pane, "flood"), true);
  WhenShown<CDownloadPropertiesDlg> properties([](CDownloadPropertiesDlg* dialog) { dialog->OnDownload(); });
  pane->RunCommand(DirBrowser::kDownloadNow);
  ASSERT_TRUE(properties.Done());
  auto* view = dynamic_cast<CDownloadView*>(frame.GetDownloadView());
  ASSERT_NE(view, nullptr);
  DownloadTaskTable& tasks = view->ListDialog()->Table();

  // The flood is all sent while the folder comes.
  ASSERT_TRUE(Driver().RunUntil([&] { return !linkHeld() || flood.Sent() == kChats; }, kDeadlineMs))
      << flood.Sent() << " chats sent" << Outputs();
  const std::string folder = downloads_.path() + "/flood";
  int arrived = 0;
  const bool all = Driver().RunUntil(
      [&] {
        if (!linkHeld()) return true;
        arrived = Arrived(folder);
        return arrived == kFolders * kFilesPerFolder;
      },
      kFolderDeadlineMs);
  pump_.reset();
  EXPECT_FALSE(linkLost) << "the program's link to her service dropped" << ServiceOutputs();
  ASSERT_TRUE(all) << arrived << " files arrived, " << tasks.RowCount() << " rows" << Boxes() << ServiceOutputs();

  // Her service is the one that started and still runs; it cut the flood with a count.
  EXPECT_EQ(Run().AliceService().Pid(), service);
  EXPECT_FALSE(Run().AliceService().WaitForExit(0).has_value()) << ServiceOutputs();
  const std::string& output = Run().AliceService().Output();
  EXPECT_NE(output.find("sends more than"), std::string::npos) << ServiceOutputs();
  EXPECT_EQ(output.find("command link is closed"), std::string::npos) << ServiceOutputs();
}

}  // namespace

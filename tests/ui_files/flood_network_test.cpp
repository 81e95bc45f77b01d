// The link between alice's program and her service under volume, on the local network as the run
// command lays it out (alice's and bob's real VornSvr): bob floods her with chats of 6.8 KB (his
// service driven through his command link, as his program would drive it) while she downloads his
// folder of thousands of files from its row on his page into her main window, made in this test
// over the built bridge. Her service never ends and her program's link never drops, whatever her
// windows do meanwhile, and every file arrives whole, once; the flood is cut at her service. No
// folder's listing needs a third asking: bob's service lists folders on threads of their own, so
// his listings never wait behind the digests her service asks of him for every file (on threads
// shared with the digests, the full size had a sub-folder come only at its third asking, with
// some 18,000 requests dropped; the suite's case asks each folder once either way).
//
// The same download of a smaller folder runs beside floods of bob's service by a stranger, who
// asks for listings (and digests) by the dozen or the hundred a second: bob's listings take turns
// fair among those who ask, so her folder comes within its first three askings (when a listing
// held its thread through the pauses between its parts and anyone could take every thread, she was
// told busy until she gave the folder up).
//
// Without a flood, a folder of 200 sub-folders comes whole with none of its listings turned away:
// her program asks for two of his listings at a time, where bob's service lets one asker have six
// (asked for all at once, all but six were told busy and asked again together, six getting in
// each time, until the rest were given up).
//
// The heaviest tests of the suite, in a binary of their own. The suite's case (20 sub-folders of
// 200 files, 10,000 chats: enough for parts of the listings to come twice) takes minutes on a busy
// machine under the sanitizers; the full size (20,000 files, tens of minutes) runs when
// VORN_FLOOD_FULL is set.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/chat_flooder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/output_pump.h"
#include "tests/support/peer_request_flooder.h"
#include "tests/support/run_layout.h"
#include "tests/ui_files/peer_page_rows.h"
#include "tests/ui_people/local_program.h"
#include "ui/app/main_frame.h"
#include "ui/files/core/download_task_table.h"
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

constexpr size_t kChatBytes = 6800;
constexpr int kDeadlineMs = peopletest::kLocalNetworkDeadlineMs;

// How much bob shares and sends: his folder's sub-folders, the files in each, his chats.
struct FloodSize {
  int folders = 0;
  int filesPerFolder = 0;
  int chats = 0;
};

std::string FileName(int folder, int file) {
  return "part" + std::to_string(folder) + "/f" + std::to_string(file) + ".txt";
}
std::string FileBytes(int folder, int file) {
  return "flood " + std::to_string(folder) + "/" + std::to_string(file) + "\n";
}

class FloodNetworkTest : public peopletest::LocalNetworkTest {
 protected:
  explicit FloodNetworkTest(FloodSize size = {20, 200, 10000}) : size_(size) {}

  void PrepareLayout(testsupport::RunLayout& run) override {
    for (int folder = 0; folder < size_.folders; ++folder) {
      for (int file = 0; file < size_.filesPerFolder; ++file)
        testsupport::WriteBytes(run.BobShare() + "/flood/" + FileName(folder, file), FileBytes(folder, file));
    }
  }

  // The files of the folder that have arrived whole under folder; the files still missing are
  // looked at again at most once a second (a look at 20,000 files would hold the UI thread).
  int Arrived(const std::string& folder) {
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook_) return arrived_;
    nextLook_ = now + std::chrono::seconds(1);
    if (whole_.empty()) whole_.assign(Files(), false);
    for (int part = 0; part < size_.folders; ++part) {
      for (int file = 0; file < size_.filesPerFolder; ++file) {
        const size_t index = static_cast<size_t>(part * size_.filesPerFolder + file);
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

  // How often bob's service turned listings away busy and dropped digests, for a failure's
  // message.
  std::string BobsAnswerPools() {
    const std::string& output = Run().BobService().Output();
    const auto count = [&output](const std::string& line) {
      size_t n = 0;
      for (size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) ++n;
      return n;
    };
    return "\nbob's service: " + std::to_string(count("told busy")) + " listings told busy, " +
           std::to_string(count("digest pool full")) + " digests dropped";
  }

  // The boxes that came up, for a failure's message.
  std::string Boxes() {
    std::string all = "\nboxes:";
    for (const std::string& box : LocalNetworkTest::Boxes().boxes) all += "\n" + box;
    return all;
  }

  int Files() const { return size_.folders * size_.filesPerFolder; }

  // The files under folder, and those of them named as a second copy ("name(1).txt").
  static std::pair<int, int> FilesAndCopies(const std::string& folder) {
    int files = 0;
    int copies = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      if (entry.path().filename().string().find('(') != std::string::npos) ++copies;
    }
    return {files, copies};
  }

  // The rows of the table by their state, for a failure's message.
  static std::string RowStates(const DownloadTaskTable& tasks) {
    int complete = 0;
    int failed = 0;
    int stopped = 0;
    for (int row = 0; row < tasks.RowCount(); ++row) {
      complete += tasks.Row(row).IsComplete() ? 1 : 0;
      failed += tasks.Row(row).IsFailed() ? 1 : 0;
      stopped += tasks.Row(row).IsStopped() ? 1 : 0;
    }
    std::string unfinished;
    for (int row = 0, named = 0; row < tasks.RowCount() && named < 5; ++row) {
      if (tasks.Row(row).IsComplete()) continue;
      unfinished += "\n  " + tasks.Row(row).localPath + ": " + tasks.Row(row).CellText(kDlColProgress) + " " +
                    tasks.Row(row).CellText(kDlColState) + " retries " + tasks.Row(row).CellText(kDlColRetries);
      ++named;
    }
    return std::to_string(tasks.RowCount()) + " rows, " + std::to_string(complete) + " complete, " +
           std::to_string(failed) + " failed, " + std::to_string(stopped) + " stopped" + unfinished;
  }

  // Her program linked to her service and logged in, her downloads going to a folder of the
  // test's; the pump reads every program's output from then on (Outputs ends it first).
  void LinkAlice(LocalProgram& alice);
  // Downloads bob's folder from its row on his page; the download view, or none (with a failure).
  CDownloadView* DownloadFolder(LocalProgram& alice);
  // Waits until every file of the folder has arrived whole, or her link dropped, or giveUp holds
  // (looked at as the files are); then checks that each file came once and her service and its
  // link held.
  void ExpectWholeFolder(LocalProgram& alice, CDownloadView& view, const std::function<bool()>& giveUp);
  // Bob floods her while she downloads his folder; see the top of the file.
  void FloodAndDownload();

  // Reads both services' and the local network's outputs while they log the flood (each logs
  // every peer message it gets or relays).
  std::unique_ptr<testsupport::OutputPump> pump_;
  testsupport::TempDir downloads_;
  std::vector<bool> whole_;
  int arrived_ = 0;
  std::chrono::steady_clock::time_point nextLook_;
  FloodSize size_;
  pid_t service_ = 0;  // her service's process, once she is logged in
};

// The full size, when VORN_FLOOD_FULL is set (before the layout is made: 20,000 files).
class FullFloodNetworkTest : public FloodNetworkTest {
 protected:
  FullFloodNetworkTest() : FloodNetworkTest({20, 1000, 10000}) {}
  void SetUp() override {
    if (std::getenv("VORN_FLOOD_FULL") == nullptr) GTEST_SKIP() << "the full size runs with VORN_FLOOD_FULL set";
    FloodNetworkTest::SetUp();
  }
};

// Bob's folder (three sub-folders of 100 files) while a stranger floods his service with requests
// straight from a loopback address of its own (127.0.0.2 and up), which it shows bob's service by
// answering its probe (so the flood is sent whole listings, not three times its bytes): every file
// arrives once, and no
// folder's listing takes more than three askings, those that bob answered busy included. The
// flood asks above all for bob's large folder, whose listing comes in some 90 parts (45 seconds of
// pauses between them).
class ListingFloodNetworkTest : public FloodNetworkTest {
 protected:
  ListingFloodNetworkTest() : FloodNetworkTest({3, 100, 0}) {}

  static constexpr int kBigFiles = 1500;
  static constexpr uint32_t kBobUid = 10002;

  void PrepareLayout(testsupport::RunLayout& run) override {
    FloodNetworkTest::PrepareLayout(run);
    const std::string stem(190, 'n');
    for (int file = 0; file < kBigFiles; ++file)
      testsupport::WriteBytes(run.BobShare() + "/big/" + stem + std::to_string(file), "big\n");
  }

  uint16_t BobsPeerPort() {
    const std::string config = testsupport::ReadBytes(Run().BobHome() + "/config.xml");
    return static_cast<uint16_t>(StringToUInt(svcxml::XmlGetValue(config, "VornPort")));
  }

  static std::string ListingCnt(uint32_t sid, const std::string& path) {
    return "<Fun>ReqDir</Fun>\n<SID>" + std::to_string(sid) + "</SID>\n<LocalPath>/tmp/x</LocalPath>\n<Path>" + path +
           "</Path>\n<Recursive>0</Recursive>\n";
  }

  // Alice downloads bob's folder once the flood that startFlood starts has had parts of his large
  // folder's listing (so his service is busy with it before she asks).
  void DownloadBesideFlood(const std::function<std::unique_ptr<testsupport::PeerRequestFlooder>()>& startFlood) {
    ProgramHome home(Bridge::Built, Run().AliceHome());
    LocalProgram alice(home, Driver());
    ASSERT_NO_FATAL_FAILURE(LinkAlice(alice));
    const std::unique_ptr<testsupport::PeerRequestFlooder> flood = startFlood();
    ASSERT_TRUE(flood->Bound());
    ASSERT_TRUE(Driver().RunUntil([&] { return flood->Counted() >= 4; }, kDeadlineMs))
        << flood->Sent() << " requests sent, " << flood->ProbesAnswered() << " probes answered, " << flood->Counted()
        << " parts of listings came back" << Outputs();
    CDownloadView* view = DownloadFolder(alice);
    ASSERT_NE(view, nullptr);
    const DirectoryDownloads& folders = view->ListDialog()->Directories();
    ASSERT_NO_FATAL_FAILURE(ExpectWholeFolder(alice, *view, [&] { return folders.MostAskings() > 3; }));
    EXPECT_LE(folders.MostAskings(), 3) << BobsAnswerPools();
    RecordProperty("most_listing_askings", folders.MostAskings());
    RecordProperty("flood_requests_sent", flood->Sent());
    RecordProperty("bob_answer_pools", BobsAnswerPools());
  }
};

// Bob's folder of 200 sub-folders with a file in each.
class WideFolderNetworkTest : public FloodNetworkTest {
 protected:
  WideFolderNetworkTest() : FloodNetworkTest({200, 1, 0}) {}
};

void FloodNetworkTest::LinkAlice(LocalProgram& alice) {
  // Her program's periods run as in the program users start (a listing whose part was lost on the
  // way is asked for again after a minute); the host stops them for the quicker tests.
  alice.Host().Clock().Reset();
  ASSERT_TRUE(alice.LinkAndLogIn(10001)) << ServiceOutputs();
  // The local network logs every message it relays: unread, its output pipe fills under the flood
  // and the network's servers stop while they wait to write (alice's log-in drops, listings stall).
  pump_ = std::make_unique<testsupport::OutputPump>(
      std::vector<testsupport::DesktopProcess*>{&Run().AliceService(), &Run().BobService(), &Run().Network()});
  VornAppState& app = alice.App();
  app.savePath = downloads_.path();
  app.settings.options.savePath = downloads_.path();
  service_ = Run().AliceService().Pid();
  // One upload session of bob's serves his whole folder (a session refused further files after
  // the default 2,000 asks the downloader to queue again).
  ASSERT_TRUE(
      testsupport::CommandService(Run().BobHome(), "<Cmd>SETFILELIMIT</Cmd>\n<VALUE>100000</VALUE>\n", "SETFILELIMIT"));
}

CDownloadView* FloodNetworkTest::DownloadFolder(LocalProgram& alice) {
  CMainFrame& frame = alice.Frame();
  // Bob's page from his link, then "立即下载" on the folder's row.
  frame.OpenCustomUrl("vorn://010002/");
  CBrowsePage* page = nullptr;
  const bool shown = Driver().RunUntil(
      [&] {
        page = frame.GetRightView()->GetTabs()->GetActivePage();
        return page && page->IsDirListPage();
      },
      kDeadlineMs);
  EXPECT_TRUE(shown) << "bob's page did not come";
  if (!shown) return nullptr;
  auto* pane = dynamic_cast<CDirListPane*>(page->GetDirList());
  EXPECT_NE(pane, nullptr);
  if (pane == nullptr) return nullptr;
  const bool listed = Driver().RunUntil([&] { return RowNamed(*pane, "flood") >= 0; }, kDeadlineMs);
  EXPECT_TRUE(listed) << "no row of his folder" << Outputs();
  if (!listed) return nullptr;
  pane->GetList()->Model().ClearSelection();
  pane->GetList()->Model().Select(RowNamed(*pane, "flood"), true);
  WhenShown<CDownloadPropertiesDlg> properties([](CDownloadPropertiesDlg* dialog) { dialog->OnDownload(); });
  pane->RunCommand(DirBrowser::kDownloadNow);
  EXPECT_TRUE(properties.Done());
  auto* view = dynamic_cast<CDownloadView*>(frame.GetDownloadView());
  EXPECT_NE(view, nullptr);
  return view;
}

void FloodNetworkTest::ExpectWholeFolder(LocalProgram& alice, CDownloadView& view,
                                         const std::function<bool()>& giveUp) {
  VornAppState& app = alice.App();
  DownloadTaskTable& tasks = view.ListDialog()->Table();
  const std::string folder = downloads_.path() + "/flood";
  int arrived = 0;
  bool linkLost = false;
  bool gaveUp = false;
  // A lost link makes the program forget the user (and start the service again).
  const bool all = Driver().RunUntil(
      [&] {
        linkLost = linkLost || app.userId != UserId{10001};
        gaveUp = gaveUp || giveUp();
        if (linkLost || gaveUp) return true;
        arrived = Arrived(folder);
        return arrived == Files();
      },
      // The whole folder, on a machine busy with other builds, under the sanitizers.
      (5 + 5 * Files() / 2000) * kDeadlineMs);
  pump_.reset();
  EXPECT_FALSE(linkLost) << "the program's link to her service dropped" << ServiceOutputs();
  ASSERT_FALSE(gaveUp) << arrived << " files arrived, " << RowStates(tasks) << Boxes() << BobsAnswerPools();
  ASSERT_TRUE(all && arrived == Files()) << arrived << " files arrived, " << RowStates(tasks) << Boxes()
                                         << ServiceOutputs();
  // Each file once: one row for each, no second copy under a free "(N)" name.
  EXPECT_EQ(tasks.RowCount(), Files()) << RowStates(tasks);
  EXPECT_EQ(FilesAndCopies(folder), std::make_pair(Files(), 0));
  // Her service is the one that started and still runs.
  EXPECT_EQ(Run().AliceService().Pid(), service_);
  EXPECT_FALSE(Run().AliceService().WaitForExit(0).has_value()) << ServiceOutputs();
  EXPECT_EQ(Run().AliceService().Output().find("command link is closed"), std::string::npos) << ServiceOutputs();
}

void FloodNetworkTest::FloodAndDownload() {
  ProgramHome home(Bridge::Built, Run().AliceHome());
  LocalProgram alice(home, Driver());
  ASSERT_NO_FATAL_FAILURE(LinkAlice(alice));
  // Bob's program's side: his command link, through which his chats go to her.
  testsupport::ChatFlooder flood(Run().BobHome(), 10001, size_.chats, kChatBytes);
  ASSERT_TRUE(flood.Connected());
  CDownloadView* view = DownloadFolder(alice);
  ASSERT_NE(view, nullptr);

  // The flood is all sent while the folder comes.
  VornAppState& app = alice.App();
  ASSERT_TRUE(
      Driver().RunUntil([&] { return app.userId != UserId{10001} || flood.Sent() == size_.chats; }, kDeadlineMs))
      << flood.Sent() << " chats sent" << Outputs();
  ASSERT_NO_FATAL_FAILURE(ExpectWholeFolder(alice, *view, [] { return false; }));
  // Every folder's listing came by its second asking at the latest (a lost part is asked for
  // again; the third and last asking is the folder's last chance).
  const DirectoryDownloads& folders = view->ListDialog()->Directories();
  EXPECT_LE(folders.MostAsks(), 2) << BobsAnswerPools();
  RecordProperty("most_listing_asks", folders.MostAsks());
  RecordProperty("bob_answer_pools", BobsAnswerPools());

  // Her service cut the flood with a count.
  EXPECT_NE(Run().AliceService().Output().find("sends more than"), std::string::npos) << ServiceOutputs();
}

TEST_F(FloodNetworkTest, HerServiceAndLinkHoldWhileBobFloodsHerAndEveryFileOfHisFolderArrivesOnce) {
  FloodAndDownload();
}

TEST_F(FullFloodNetworkTest, HerServiceAndLinkHoldWhileBobFloodsHerAndEveryFileOfHisHugeFolderArrivesOnce) {
  FloodAndDownload();
}

TEST_F(WideFolderNetworkTest, HisFolderOfTwoHundredSubFoldersComesWholeWithNoneToldBusy) {
  ProgramHome home(Bridge::Built, Run().AliceHome());
  LocalProgram alice(home, Driver());
  ASSERT_NO_FATAL_FAILURE(LinkAlice(alice));
  CDownloadView* view = DownloadFolder(alice);
  ASSERT_NE(view, nullptr);
  const DirectoryDownloads& folders = view->ListDialog()->Directories();
  // Folders told busy over and over are given up in the end: the wait stops at their fourth asking.
  ASSERT_NO_FATAL_FAILURE(ExpectWholeFolder(alice, *view, [&] { return folders.MostAskings() > 3; }));
  EXPECT_LE(folders.MostAskings(), 3);
  EXPECT_EQ(Run().BobService().Output().find("told busy"), std::string::npos) << BobsAnswerPools();
  RecordProperty("most_listing_askings", folders.MostAskings());
  RecordProperty("bob_answer_pools", BobsAnswerPools());
}

// 45 requests for the large folder every minute, each from a user id of its own: the flood holds
// only its address's share of bob's listings, and the pauses between their parts hold no thread.
TEST_F(ListingFloodNetworkTest, HisFolderComesWholeWhileAStrangerAsksForHisLargeFolderEveryMinute) {
  DownloadBesideFlood([this] {
    constexpr int kBurst = 45;
    return std::make_unique<testsupport::PeerRequestFlooder>(
        0x7F000002, BobsPeerPort(), 6 * kBurst,
        [](int i) {
          const auto n = static_cast<uint32_t>(i + 1);
          return testsupport::PeerRequestText(6000000 + n, kBobUid, n, ListingCnt(n, "/big"));
        },
        [](int i) { return static_cast<int64_t>(i / kBurst) * 60000; }, "<RI>");
  });
}

// 400 listing and 400 digest requests a second from one made-up user id, for the large folder and
// others of bob's (the honest folder's among them) and for the honest folder's files: that asker
// holds its share of bob's listings, a folder asked for again replaces the one waiting, and the
// rest is told busy.
TEST_F(ListingFloodNetworkTest, HisFolderComesWholeWhileOneMadeUpUserAsksForListingsAndDigestsByTheHundred) {
  DownloadBesideFlood([this] {
    static const std::vector<std::string> folders = {"/big",         "/",    "/flood", "/flood/part0", "/flood/part1",
                                                     "/flood/part2", "/big/"};
    return std::make_unique<testsupport::PeerRequestFlooder>(
        0x7F000003, BobsPeerPort(), 800 * 150,
        [](int i) {
          const auto n = static_cast<uint32_t>(i + 1);
          const int k = i / 2;
          const std::string cnt = i % 2 == 0 ? ListingCnt(n, folders[static_cast<size_t>(k) % folders.size()])
                                             : "<Fun>ReqFileMd5</Fun>\n<SID>" + std::to_string(n) +
                                                   "</SID>\n<Path>/flood/" + FileName(k % 3, k % 100) + "</Path>\n";
          return testsupport::PeerRequestText(7000001, kBobUid, n, cnt);
        },
        [](int i) { return static_cast<int64_t>(i) * 1000 / 800; }, "<RI>");
  });
}

}  // namespace

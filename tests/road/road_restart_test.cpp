// The road through what goes wrong and what stays: bob caps the rate his service sends at in his
// service settings and restarts his service from his menu, so that his 10 MB sample comes slowly;
// alice starts its download with the link typed into her address row; her service is killed
// (SIGKILL) in the middle and her program starts it again by itself, and the download goes on;
// she closes her program with the download unfinished (answering its question), starts it again,
// accepts its offer and the file arrives byte for byte. She changes her skin from the settings
// menu and her own rate in her service settings, and both are there after her program starts
// again. Bob adds a share folder with his add-share dialog; a folder added while the service runs
// reaches the search server with the listing the service sends at its start, so bob restarts his
// service from his menu, and alice's search in the top pane finds the folder's file. Both close;
// what is left running is their services, which the settings keep running after a close. Started
// by the run command itself, alice restarts her service from her menu: no finished file is fetched
// again and no download she stopped from her download list's menu starts by itself; stopping all
// tasks there leaves a finished row finished.
// Everything is real input on both programs' windows; positions come from the program's layout
// rules, the skin pictures' sizes and the places the program tells of its menu bar's buttons, its
// list rows and its menus' items.

// The program's layout rules and settings before Xlib's headers (road_support.h), whose macros
// (None, ...) would clash with them.
#include "ui/core/size_time_text.h"
#include "ui/core/ui_settings.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>

#include "common/http_get.h"
#include "tests/road/road_support.h"
#include "tests/support/file_bytes.h"
#include "ui/core/dialog_units.h"
#include "ui/core/service_program.h"

namespace road {
namespace {

namespace fs = std::filesystem;
using testsupport::DesktopProcess;
using testsupport::kWaitBoundMs;

class RoadRestartTest : public RoadTest {
 protected:
  // The size of a picture of the built skin ("olive", "buttons/OKBtnOut.bmp").
  static PixelSize SkinPicture(const std::string& skin, const std::string& file) {
    const auto [width, height] = skintest::BmpSize(std::string(VORN_PROGRAM_DIR) + "/skin/" + skin + "/" + file);
    return {width, height};
  }

  // The desktop's opener of web addresses records what it is asked to open (alice's browser).
  std::vector<std::string> Browser() {
    fs::create_directories(opener_.path());
    const std::string script = opener_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << Opened() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    return {"PATH=" + opener_.path() + ":" + (path ? path : "")};
  }
  std::string Opened() const { return opener_ / "opened.txt"; }

  static std::string Online(const std::string& who) { return "Vorn: status " + who + GBK(",  状态: 联机"); }

  // The percentage the program's download list showed last for the task saved as local; -1
  // before any.
  static int Percent(const DesktopProcess& program, const std::string& local) {
    const std::string line = "Vorn: download " + local + " ";
    const size_t at = program.Output().rfind(line);
    return at == std::string::npos ? -1 : std::atoi(program.Output().c_str() + at + line.size());
  }
  // The percentages above 0 the download list showed for the task after the first `from` bytes
  // of the program's output.
  static std::vector<int> PercentsAfter(const DesktopProcess& program, const std::string& local, size_t from) {
    const std::string line = "Vorn: download " + local + " ";
    std::vector<int> percents;
    for (size_t at = program.Output().find(line, from); at != std::string::npos;
         at = program.Output().find(line, at + 1)) {
      const int percent = std::atoi(program.Output().c_str() + at + line.size());
      if (percent > 0) percents.push_back(percent);
    }
    return percents;
  }
  // What the download list told last of the task after the first `from` bytes of the program's
  // output: its progress, rate and state as its row shows them ("35% 0B/S 已停止"); empty when it
  // told nothing of it.
  static std::string Told(const DesktopProcess& program, const std::string& local, size_t from = 0) {
    const std::string line = "Vorn: download " + local + " ";
    const size_t at = program.Output().rfind(line);
    if (at == std::string::npos || at < from) return {};
    const size_t start = at + line.size();
    return program.Output().substr(start, program.Output().find('\n', start) - start);
  }
  static bool IsState(const std::string& told, const std::string& state) {
    return told.size() > state.size() &&
           told.compare(told.size() - state.size() - 1, std::string::npos, " " + state) == 0;
  }

  // Waits until the download list shows the task at `percent` or more after the first `from`
  // bytes of the program's output.
  static bool ReachesPercent(DesktopProcess& program, const std::string& local, int percent, size_t from = 0) {
    return testsupport::WaitUntil([&] {
      program.ReadMore(100);
      const std::vector<int> shown = PercentsAfter(program, local, from);
      return !shown.empty() && shown.back() >= percent;
    });
  }

  // The value of a key of the program folder's "config.xml", as the service keeps it.
  static std::string ConfigValue(const std::string& home, const std::string& key) {
    const std::string text = testsupport::ReadBytes(home + "/config.xml");
    const size_t start = text.find("<" + key + ">");
    if (start == std::string::npos) return {};
    const size_t from = start + key.size() + 2;
    return text.substr(from, text.find("</" + key + ">", from) - from);
  }

  // Waits until the program has no window of that title on the screen.
  bool Gone(const DesktopProcess& program, const std::string& title) {
    return testsupport::WaitUntil([&] { return x_->WindowsOf(program.Pid(), title).empty(); }, kDeadlineMs);
  }

  // Clicks into a text field of a window, selects all of it and types the text in its place.
  static bool TypeInto(Window window, const PixelRect& field, const std::string& text) {
    const PixelPoint middle = MiddleOf(field);
    return Click(window, middle.x, middle.y) && Keys(window, "ctrl+a") && Type(text);
  }

  // Types the link into the sea skin's address row of the main window and presses Return.
  bool OpenLink(Window window, const std::string& link) {
    return TypeInto(window, TopPaneOf(x_->Width(window), "sea").addressBox, link) && Keys(window, "Return");
  }

  // The rate (bytes a second) the download list showed last for the task saved as local at 100 %.
  static uint32_t FinishedRate(const DesktopProcess& program, const std::string& local) {
    const std::string line = "Vorn: download " + local + " 100% ";
    const size_t at = program.Output().rfind(line);
    if (at == std::string::npos) return 0;
    const size_t from = at + line.size();
    return ParseFileSize(program.Output().substr(from, program.Output().find("/S ", from) - from));
  }

  // The service settings dialog from the settings menu: the rate cap ("下载最大速度（字节）", the
  // bytes a second the service sends to each peer) typed in (left as shown when empty), a picture,
  // then OK, which closes the dialog once the service has confirmed the values.
  ::testing::AssertionResult SetRateCap(DesktopProcess& program, Window window, const std::string& skin,
                                        const std::string& bytes, const std::string& picture) {
    if (!MenuCommand(program, window, kBarSettings, "Down Down Return"))
      return ::testing::AssertionFailure() << "the settings menu did not open";
    const std::optional<Window> dialog = WindowOf(program, " 服务和下载设置 ");
    if (!dialog) return ::testing::AssertionFailure() << "no service settings dialog";
    // The fields of the download rows stand 26 apart from row 246, from x 152, 110 x 22; the cap
    // is the fourth.
    if (!bytes.empty() && !TypeInto(*dialog, PixelRect::FromSize(152, 246 + 3 * 26, 110, 22), bytes))
      return ::testing::AssertionFailure() << "the cap could not be typed";
    Picture(picture);
    // OK left of Cancel, 10 apart, Cancel 20 from the right edge, both 18 above the bottom.
    const PixelSize ok = SkinPicture(skin, "buttons/OKBtnOut.bmp");
    const PixelSize cancel = SkinPicture(skin, "buttons/cancelBtnOut.bmp");
    const int right = x_->Width(*dialog) - 20;
    const int top = x_->Height(*dialog) - 18 - ok.height;
    if (!Click(*dialog, right - cancel.width - 10 - ok.width / 2, top + ok.height / 2))
      return ::testing::AssertionFailure() << "OK could not be clicked";
    if (!Gone(program, " 服务和下载设置 ")) return ::testing::AssertionFailure() << "the dialog stayed";
    return ::testing::AssertionSuccess();
  }

  // "重启后台" of the operations menu: the program stops its service and starts it again; true
  // once the user is online again.
  bool RestartServiceFromMenu(DesktopProcess& program, Window window, const std::string& who) {
    const size_t mark = program.Output().size();
    return MenuCommand(program, window, kBarOperate, "Down Down Down Return") && ServiceBack(program, who, mark);
  }

  // Waits until the program, after its first `mark` bytes of output, has told that it starts its
  // service and then that the user is online again (it tells the own status again and again).
  static bool ServiceBack(DesktopProcess& program, const std::string& who, size_t mark) {
    const std::string starting = GBK("Vorn: status 后台正在启动中,请稍候...");
    if (!WaitForOutputAfter(program, starting, mark, kWaitBoundMs)) return false;
    return WaitForOutputAfter(program, Online(who), program.Output().find(starting, mark), kWaitBoundMs);
  }

  // Waits until the program, after its first `from` bytes of output, has told that it starts its
  // service and then `times` times that the user is online (the first one with the service's
  // first answer of the user's status, then every two seconds).
  static bool OnlineAgain(DesktopProcess& program, const std::string& who, size_t from, int times) {
    const std::string starting = GBK("Vorn: status 后台正在启动中,请稍候...");
    return testsupport::WaitUntil([&] {
      program.ReadMore(100);
      size_t at = program.Output().find(starting, from);
      for (int seen = 0; at != std::string::npos; ++seen) {
        if (seen == times) return true;
        at = program.Output().find(Online(who), at + 1);
      }
      return false;
    });
  }

  // What lies on disk of a download not yet whole: the file and the service's block files beside it.
  static std::string OnDisk(const std::string& local) {
    std::string bytes;
    for (const std::string& path : {local, local + ".blk", local + ".map"})
      bytes += testsupport::ReadBytes(path) + '\n';
    return bytes;
  }

  // "退出" of the operations menu.
  static bool CloseFromMenu(DesktopProcess& program, Window window) {
    return MenuCommand(program, window, kBarOperate, "Down Down Down Down Return");
  }

  // The program's main window once it is on the screen, on the left half (alice) or the right
  // half (bob) of the screen.
  std::optional<Window> MainWindow(const DesktopProcess& program, bool left) {
    const std::optional<Window> window = WindowOf(program, "OrvikVorn");
    if (!window || !Resize(*window, kScreenWidth / 2, kScreenHeight) || !Move(*window, left ? 0 : kScreenWidth / 2, 0))
      return std::nullopt;
    return window;
  }

  // The service of the program folder running now (0: none); the program starts it anew after
  // the one it linked to was lost.
  static int ServiceOf(const std::string& home) { return FindServiceProcessId(VORN_SERVICE, home); }

  testsupport::TempDir opener_;
};

TEST_F(RoadRestartTest, ADownloadOutlivesAKilledServiceAndAClosedProgramAndTheSettingsOutliveARestart) {
  std::string why;
  ASSERT_TRUE(run_->StartNetworkAndServices(why)) << why;
  DesktopProcess* alice = &run_->StartDesktop({}, Browser());
  DesktopProcess& bob = run_->StartBobDesktop();
  ASSERT_TRUE(alice->WaitForOutput(Online("10001(alice)"), kWaitBoundMs)) << alice->Output();
  ASSERT_TRUE(bob.WaitForOutput(Online("10002(bob)"), kWaitBoundMs)) << bob.Output();
  std::optional<Window> aliceWindow = MainWindow(*alice, true);
  const std::optional<Window> bobWindow = MainWindow(bob, false);
  ASSERT_TRUE(aliceWindow && bobWindow);
  EXPECT_TRUE(Picture("restart-01-both-online"));

  // Bob caps what his service sends at 100 KB a second (the 10 MB take 100 seconds, enough for the
  // steps below on a busy machine to find it unfinished); the service reads the cap at its start,
  // so he restarts it from his menu.
  ASSERT_TRUE(SetRateCap(bob, *bobWindow, "sea", "102400", "restart-02-bob-caps-his-rate")) << bob.Output();
  EXPECT_EQ(ConfigValue(run_->BobHome(), "LimitBPS"), "102400");
  ASSERT_TRUE(RestartServiceFromMenu(bob, *bobWindow, "10002(bob)")) << bob.Output();
  EXPECT_TRUE(run_->BobService().WaitForExit(0).has_value()) << "the service the run started has ended";
  EXPECT_NE(ServiceOf(run_->BobHome()), 0);
  EXPECT_TRUE(Picture("restart-03-bob-restarted-his-service"));

  // Alice types bob's link into her address row.
  const std::string link = "vorn://010002/sample-10MB.bin";
  const std::string local = run_->AliceShare() + "/sample-10MB.bin";
  const std::string bobs = testsupport::ReadBytes(run_->BobShare() + "/sample-10MB.bin");
  ASSERT_TRUE(TypeInto(*aliceWindow, TopPaneOf(x_->Width(*aliceWindow), "sea").addressBox, link));
  ASSERT_TRUE(Keys(*aliceWindow, "Return"));
  ASSERT_TRUE(alice->WaitForOutput("Vorn: download of " + link + " to " + local, kDeadlineMs)) << alice->Output();
  // Far enough for the marks of what arrived to be on disk (every 2 seconds).
  ASSERT_TRUE(ReachesPercent(*alice, local, 10)) << alice->Output();
  EXPECT_TRUE(Picture("restart-04-alice-downloads"));

  // Her service is killed; her program sees its link go and starts the service again by itself.
  while (alice->ReadMore(0)) {
  }
  const int beforeKill = Percent(*alice, local);
  ASSERT_LT(beforeKill, 60) << "bob's cap did not slow the download";
  const int killed = run_->AliceService().Pid();
  size_t mark = alice->Output().size();
  ASSERT_EQ(::kill(killed, SIGKILL), 0);
  ASSERT_TRUE(run_->AliceService().WaitForExit(kDeadlineMs).has_value());
  ASSERT_TRUE(ServiceBack(*alice, "10001(alice)", mark)) << alice->Output();
  const int restarted = ServiceOf(run_->AliceHome());
  EXPECT_NE(restarted, 0);
  EXPECT_NE(restarted, killed);
  // The download goes on from the marks of what had arrived (on disk every 2 seconds, a few
  // percent behind), not from the start: the list shows no smaller share after the service is back.
  const size_t back = alice->Output().size();
  ASSERT_TRUE(ReachesPercent(*alice, local, beforeKill + 5, back)) << alice->Output();
  const std::vector<int> shown = PercentsAfter(*alice, local, back);
  EXPECT_GE(*std::min_element(shown.begin(), shown.end()), beforeKill / 2) << "before the kill: " << beforeKill << "%\n"
                                                                           << alice->Output().substr(back);
  EXPECT_TRUE(Picture("restart-05-after-the-killed-service"));

  // She closes her program with the download unfinished and answers its question with yes.
  ASSERT_LT(Percent(*alice, local), 90) << "the download ended before the program could close";
  ASSERT_TRUE(CloseFromMenu(*alice, *aliceWindow));
  const std::optional<Window> question = WindowOf(*alice, "VornTibo温馨提示");
  ASSERT_TRUE(question) << alice->Output();
  EXPECT_TRUE(Picture("restart-06-alice-asked-before-closing"));
  ASSERT_TRUE(Keys(*question, "Return"));
  ASSERT_EQ(alice->WaitForExit(kDeadlineMs), 0) << alice->Output();
  EXPECT_NE(testsupport::ReadBytes(run_->AliceHome() + "/Doc/unFinishedTask.vrx").find("sample-10MB.bin"),
            std::string::npos);
  EXPECT_TRUE(testsupport::ReadBytes(local) != bobs) << "the download was not unfinished";

  // Started again, her program offers the unfinished download; she accepts and it finishes.
  alice = &run_->StartDesktop({}, Browser());
  ASSERT_TRUE(alice->WaitForOutput(Online("10001(alice)"), kWaitBoundMs)) << alice->Output();
  aliceWindow = MainWindow(*alice, true);
  ASSERT_TRUE(aliceWindow);
  const std::optional<Window> offer = WindowOf(*alice, "温馨提示");
  ASSERT_TRUE(offer) << alice->Output();
  EXPECT_TRUE(Picture("restart-07-alice-offered-the-unfinished-download"));
  ASSERT_TRUE(Keys(*offer, "Return"));
  ASSERT_TRUE(alice->WaitForOutput("Vorn: download " + local + " 100% ", kWaitBoundMs)) << alice->Output();
  EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::ReadBytes(local) == bobs; }))
      << "the file is bob's byte for byte";
  EXPECT_TRUE(Picture("restart-08-the-download-finished"));

  // She changes her skin from the settings menu and her own rate cap, and closes.
  ASSERT_TRUE(MenuCommand(*alice, *aliceWindow, kBarSettings, "Down Down Down Right Down Return"));
  const uint32_t olive = skintest::BmpPixel(std::string(VORN_PROGRAM_DIR) + "/skin/olive/frame/topMid.bmp", 0, 20);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return x_->PixelAt(*aliceWindow, 400, 20) == olive; }, kDeadlineMs));
  EXPECT_TRUE(Picture("restart-09-alice-in-olive"));
  ASSERT_TRUE(SetRateCap(*alice, *aliceWindow, "olive", "512000", "restart-10-alice-caps-her-rate"));
  EXPECT_EQ(ConfigValue(run_->AliceHome(), "LimitBPS"), "512000");
  ASSERT_TRUE(CloseFromMenu(*alice, *aliceWindow));
  ASSERT_EQ(alice->WaitForExit(kDeadlineMs), 0) << alice->Output();
  EXPECT_EQ(LoadUISettings(run_->AliceHome() + "/Doc/lastWindowInfo.vrx", {1280, 1024}, "").window.skinType, "olive");

  // Started again: the window is olive, and her service settings show her cap (OK sends the
  // values shown, and the cap stays).
  alice = &run_->StartDesktop({}, Browser());
  ASSERT_TRUE(alice->WaitForOutput(Online("10001(alice)"), kWaitBoundMs)) << alice->Output();
  aliceWindow = MainWindow(*alice, true);
  ASSERT_TRUE(aliceWindow);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return x_->PixelAt(*aliceWindow, 400, 20) == olive; }, kDeadlineMs));
  ASSERT_TRUE(SetRateCap(*alice, *aliceWindow, "olive", "", "restart-11-alice-again-her-cap-kept"));
  EXPECT_EQ(ConfigValue(run_->AliceHome(), "LimitBPS"), "512000");

  // Bob adds a share folder with his add-share dialog: the name in the first row, the folder in
  // the second, OK under them left of the middle.
  const fs::path holiday = fs::path(run_->BobShare()).parent_path() / "bob-holiday";
  std::mt19937 random(11);
  std::string bytes(65536, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  testsupport::WriteBytes(holiday / "lighthouse-sample.bin", bytes);
  ASSERT_TRUE(MenuCommand(bob, *bobWindow, kBarShare, "Down Down Down Return"));
  const std::optional<Window> addShare = WindowOf(bob, " 增加共享目录 ");
  ASSERT_TRUE(addShare) << bob.Output();
  const int fieldLeft = DialogUnitsX(59);
  const int fieldWidth = DialogUnitsX(91);
  const int nameTop = DialogUnitsY(27);
  ASSERT_TRUE(TypeInto(*addShare, PixelRect::FromSize(fieldLeft, nameTop, fieldWidth, 22), "holiday"));
  ASSERT_TRUE(TypeInto(*addShare, PixelRect::FromSize(fieldLeft, nameTop + 30, fieldWidth, 22), holiday.string()));
  EXPECT_TRUE(Picture("restart-12-bob-adds-a-share"));
  const PixelSize ok = SkinPicture("sea", "buttons/OKBtnOut.bmp");
  ASSERT_TRUE(
      Click(*addShare, x_->Width(*addShare) / 2 - 10 - ok.width / 2, x_->Height(*addShare) - 45 + ok.height / 2));
  ASSERT_TRUE(Gone(bob, " 增加共享目录 "));
  EXPECT_NE(testsupport::ReadBytes(run_->BobHome() + "/config.xml").find(holiday.string()), std::string::npos);
  ASSERT_TRUE(RestartServiceFromMenu(bob, *bobWindow, "10002(bob)")) << bob.Output();

  // Alice searches for the file in her top pane; the search opens in her browser, whose page
  // lists it once bob's new listing has reached the search server.
  const PixelPoint keyword = MiddleOf(TopPaneOf(x_->Width(*aliceWindow), "olive").keywordBox);
  ASSERT_TRUE(Click(*aliceWindow, keyword.x, keyword.y) && Keys(*aliceWindow, "ctrl+a") && Type("lighthouse"));
  ASSERT_TRUE(Keys(*aliceWindow, "Return"));
  std::string address;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    std::ifstream in(Opened());
    return static_cast<bool>(std::getline(in, address));
  })) << alice->Output();
  std::string listed;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    const std::string page = opener_ / "search.html";
    fs::remove(page);  // a page fetched today counts as fresh and is not fetched again
    listed = HttpGetToFile(address, page, std::time(nullptr)) ? testsupport::ReadBytes(page) : std::string();
    return listed.find("lighthouse-sample.bin") != std::string::npos;
  })) << address
      << "\n"
      << listed;
  EXPECT_TRUE(Picture("restart-13-alice-searched"));

  // Both close from their menus; their services run on, as their settings keep them after a
  // close, and nothing else of the layout is left once the run's stop has ended the rest.
  ASSERT_TRUE(CloseFromMenu(*alice, *aliceWindow));
  EXPECT_EQ(alice->WaitForExit(kDeadlineMs), 0) << alice->Output();
  ASSERT_TRUE(CloseFromMenu(bob, *bobWindow));
  EXPECT_EQ(bob.WaitForExit(kDeadlineMs), 0) << bob.Output();
  EXPECT_TRUE(run_->Stop());
  const std::vector<int> services = {ServiceOf(run_->AliceHome()), ServiceOf(run_->BobHome())};
  std::vector<int> left;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    left = run_->Leftovers();
    std::sort(left.begin(), left.end());
    std::vector<int> kept = services;
    std::sort(kept.begin(), kept.end());
    return left == kept;
  })) << testsupport::DescribeProcesses(left);
  for (const int service : services) EXPECT_GT(service, 0);
  for (const int service : services) ::kill(service, SIGTERM);
  EXPECT_EQ(LeftRunning(), "");
}

// The run command itself (scripts/run_programs.sh, as run.sh runs it once built, here without a
// display) starts the local network and both services; alice's and bob's desktop programs start
// as it starts them, with its VORN_RUN. With bob's rate capped, alice downloads his 1 MB sample to
// its end, starts his 10 MB one and restarts her service from her menu in the middle: the finished
// file is neither fetched nor paid for again, and the 10 MB one goes on. She stops it from her
// download list's menu (a right click on its row) and restarts her service again: the stopped
// download stays stopped, neither sent again by her program nor fetched by her service. She stops
// all tasks from the list's menu, which leaves the finished row "下载完成", and restarts the stopped
// ones: the 10 MB file arrives byte for byte, and its rate counts only what arrived in its last
// run. Both programs close; the services they started again stay, and the run command's stop
// (SIGTERM) ends them with the rest. The terminal shows the services' log-ins, not their tagged
// text, which their log files keep; the services the programs started again append to the same
// log files.
TEST_F(RoadRestartTest, ARestartOfTheServiceFetchesNoFinishedFileAgainAndTheRunsStopLeavesNothing) {
  constexpr uint32_t kCap = 204800;
  std::string why;
  ASSERT_TRUE(run_->StartRunCommand(why)) << why;
  DesktopProcess& alice = run_->StartDesktop();
  DesktopProcess& bob = run_->StartBobDesktop();
  ASSERT_TRUE(alice.WaitForOutput(Online("10001(alice)"), kWaitBoundMs)) << alice.Output();
  ASSERT_TRUE(bob.WaitForOutput(Online("10002(bob)"), kWaitBoundMs)) << bob.Output();
  const std::optional<Window> aliceWindow = MainWindow(alice, true);
  const std::optional<Window> bobWindow = MainWindow(bob, false);
  ASSERT_TRUE(aliceWindow && bobWindow);
  ASSERT_TRUE(SetRateCap(bob, *bobWindow, "sea", std::to_string(kCap), "run-01-bob-caps-his-rate")) << bob.Output();
  ASSERT_TRUE(RestartServiceFromMenu(bob, *bobWindow, "10002(bob)")) << bob.Output();

  // The 1 MB sample arrives whole and is paid for once.
  const std::string small = run_->AliceShare() + "/sample-1MB.bin";
  const std::string account = run_->AliceHome() + "/account.txt";
  ASSERT_TRUE(OpenLink(*aliceWindow, "vorn://010002/sample-1MB.bin"));
  ASSERT_TRUE(alice.WaitForOutput("Vorn: download " + small + " 100% ", kWaitBoundMs)) << alice.Output();
  // Its row tells nothing new from here on: it stays "下载完成".
  const size_t whole = alice.Output().find('\n', alice.Output().find("Vorn: download " + small + " 100% "));
  ASSERT_TRUE(IsState(Told(alice, small), GBK("下载完成"))) << Told(alice, small);
  std::string charge;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    const std::string text = testsupport::ReadBytes(account);
    const size_t at = text.find(GBK("原因:我下载"));
    if (at == std::string::npos) return false;
    charge = text.substr(at, text.find('\t', at) - at);
    return true;
  })) << alice.Output();
  struct stat before {};
  ASSERT_EQ(::stat(small.c_str(), &before), 0);
  EXPECT_EQ(testsupport::ReadBytes(small), testsupport::ReadBytes(run_->BobShare() + "/sample-1MB.bin"));

  // The 10 MB sample is on its way when she restarts her service from her menu; sent again
  // ("0%"), it goes on from what had arrived.
  const std::string large = run_->AliceShare() + "/sample-10MB.bin";
  ASSERT_TRUE(OpenLink(*aliceWindow, "vorn://010002/sample-10MB.bin"));
  ASSERT_TRUE(ReachesPercent(alice, large, 30)) << alice.Output();
  EXPECT_TRUE(Picture("run-02-alice-restarts-her-service"));
  size_t mark = alice.Output().size();
  ASSERT_TRUE(RestartServiceFromMenu(alice, *aliceWindow, "10001(alice)")) << alice.Output().substr(mark);
  ASSERT_TRUE(WaitForOutputAfter(alice, "Vorn: download " + large + " 0% ", mark)) << alice.Output().substr(mark);
  const size_t back = alice.Output().find("Vorn: download " + large + " 0% ", mark);
  ASSERT_TRUE(ReachesPercent(alice, large, 1, back)) << alice.Output().substr(back);
  // Far enough that this run's charge (what it fetched, 1.5 MB or more) cannot read as the 1 MB
  // sample's.
  ASSERT_TRUE(ReachesPercent(alice, large, PercentsAfter(alice, large, back).front() + 15, back))
      << alice.Output().substr(back);

  // She stops it while it is under way: a right click on its row in her download list, then
  // "停止当前选中任务" from the list's menu.
  const std::optional<ShownPlace> row = ShownRow(alice, "sample-10MB.bin");
  ASSERT_TRUE(row) << alice.Output();
  mark = alice.Output().size();
  ASSERT_TRUE(ClickAt(*aliceWindow, *row, 3));
  ASSERT_TRUE(ChooseMenuItem(alice, GBK("停止当前选中任务"), mark)) << alice.Output().substr(mark);
  std::string stopped;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    alice.ReadMore(100);
    stopped = Told(alice, large, mark);
    return IsState(stopped, GBK("已停止"));
  })) << alice.Output().substr(mark);
  const int stoppedAt = Percent(alice, large);
  // The rest, fetched last, is 2 MB or more.
  ASSERT_LT(stoppedAt, 80) << "bob's cap did not slow the download";
  EXPECT_TRUE(Picture("run-03-alice-stopped-the-large-download"));

  // She restarts her service from her menu. Her program sends every task not finished again as
  // soon as she is online (the own status it tells then), but not the one she stopped: after two
  // more own statuses (each asked with the download states, every two seconds), the row still
  // shows what it showed when she stopped it, and no byte of the partial download changed.
  mark = alice.Output().size();
  ASSERT_TRUE(RestartServiceFromMenu(alice, *aliceWindow, "10001(alice)")) << alice.Output().substr(mark);
  const std::string partial = OnDisk(large);
  ASSERT_TRUE(OnlineAgain(alice, "10001(alice)", mark, 3)) << alice.Output().substr(mark);
  EXPECT_EQ(Told(alice, large, mark), "") << "sent again:\n" << alice.Output().substr(mark);
  EXPECT_EQ(Told(alice, large), stopped) << alice.Output().substr(mark);
  EXPECT_TRUE(OnDisk(large) == partial) << "her service fetched the stopped download";
  EXPECT_TRUE(Picture("run-04-the-stopped-download-stays-stopped"));

  // From the list's menu she stops all tasks, then restarts the stopped ones; the finished row is
  // passed over by both: it still shows "下载完成" once the 10 MB row has started again.
  mark = alice.Output().size();
  ASSERT_TRUE(ClickAt(*aliceWindow, *row, 3));
  ASSERT_TRUE(ChooseMenuItem(alice, GBK("停止所有任务"), mark)) << alice.Output().substr(mark);
  // The whole menu told (its last item): the next menu's items come after.
  ASSERT_TRUE(Shown(alice, "menu item", GBK("任务属性"), mark)) << alice.Output().substr(mark);
  const size_t stoppedAll = alice.Output().size();
  ASSERT_TRUE(ClickAt(*aliceWindow, *row, 3));
  ASSERT_TRUE(ChooseMenuItem(alice, GBK("重启所有停止的任务"), stoppedAll)) << alice.Output().substr(stoppedAll);
  // The commands run in the order they were chosen: the 10 MB row tells its new start after
  // whatever the stop changed.
  ASSERT_TRUE(WaitForOutputAfter(alice, "Vorn: download " + large + " 0% ", mark)) << alice.Output().substr(mark);
  EXPECT_EQ(Told(alice, small, mark), "") << alice.Output().substr(mark);
  EXPECT_TRUE(IsState(Told(alice, small), GBK("下载完成"))) << Told(alice, small);

  // The 10 MB download goes on from what had arrived and ends whole.
  const size_t resumed = alice.Output().find("Vorn: download " + large + " 0% ", mark);
  ASSERT_TRUE(alice.WaitForOutput("Vorn: download " + large + " 100% ", 3 * kWaitBoundMs)) << alice.Output();
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    return testsupport::ReadBytes(large) == testsupport::ReadBytes(run_->BobShare() + "/sample-10MB.bin");
  })) << "the 10 MB file is bob's byte for byte";
  const std::vector<int> shown = PercentsAfter(alice, large, resumed);
  ASSERT_FALSE(shown.empty());
  EXPECT_GE(shown.front(), stoppedAt / 2) << "stopped at " << stoppedAt << "%\n" << alice.Output().substr(resumed);
  EXPECT_TRUE(Picture("run-05-both-downloads-finished"));

  // The finished file was not written again, nor paid for twice; the resumed one's rate is its
  // last run's, under bob's cap.
  struct stat after {};
  ASSERT_EQ(::stat(small.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  const std::string charges = testsupport::ReadBytes(account);
  size_t paid = 0;
  for (size_t at = charges.find(charge); at != std::string::npos; at = charges.find(charge, at + 1)) ++paid;
  EXPECT_EQ(paid, 1u) << charges;
  EXPECT_EQ(Told(alice, small, whole), "") << alice.Output().substr(whole);
  EXPECT_LE(FinishedRate(alice, large), kCap * 5 / 4) << alice.Output().substr(resumed);

  // Both close; the services they started again run on, and the run command's stop ends them
  // with the rest. Its terminal showed the services' log-ins, their logs all they wrote.
  ASSERT_TRUE(CloseFromMenu(alice, *aliceWindow));
  EXPECT_EQ(alice.WaitForExit(kDeadlineMs), 0) << alice.Output();
  ASSERT_TRUE(CloseFromMenu(bob, *bobWindow));
  EXPECT_EQ(bob.WaitForExit(kDeadlineMs), 0) << bob.Output();
  EXPECT_NE(ServiceOf(run_->AliceHome()), 0);
  EXPECT_NE(ServiceOf(run_->BobHome()), 0);
  DesktopProcess& command = run_->RunCommand();
  ASSERT_EQ(::kill(command.Pid(), SIGTERM), 0);
  EXPECT_EQ(command.WaitForExit(kDeadlineMs), 0) << command.Output();
  EXPECT_EQ(LeftRunning(), "");
  const std::string terminal = command.Output();
  EXPECT_NE(terminal.find("\nVornSvr started in " + run_->AliceHome() + "/"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("\n[peer] VornSvr started in " + run_->BobHome() + "/"), std::string::npos) << terminal;
  EXPECT_EQ(terminal.find("<Cmd>"), std::string::npos) << terminal;
  EXPECT_NE(testsupport::ReadBytes(run_->AliceHome() + "/VornSvr.log").find("<Cmd>Login</Cmd>"), std::string::npos);
  // The services the programs started again wrote into the same logs after the run command's: none
  // of their lines went with a program's output, and no second log lies beside them.
  for (const auto& [home, program] : {std::pair<std::string, DesktopProcess*>{run_->AliceHome(), &alice},
                                      std::pair<std::string, DesktopProcess*>{run_->BobHome(), &bob}}) {
    const std::string log = testsupport::ReadBytes(home + "/VornSvr.log");
    const std::string started = "VornSvr started in " + home + "/";
    size_t starts = 0;
    for (size_t at = log.find(started); at != std::string::npos; at = log.find(started, at + 1)) ++starts;
    EXPECT_GE(starts, 2u) << home;
    EXPECT_EQ(program->Output().find("VornSvr started"), std::string::npos) << program->Output();
    EXPECT_FALSE(fs::exists(home + "/vornsvr.log")) << home;
  }
}

}  // namespace
}  // namespace road

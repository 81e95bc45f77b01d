// The program Vorn under a display (scripts/test.sh runs the suite under Xvfb), run from the
// build's bin/ (its install folder) for a program folder of the test's own: it shows the main
// window of the skin its settings name (its pictures and its colours), ends with code 0 on a close
// request, Alt+F4 or SIGTERM, and ends with code 1 after telling the user when a skin picture of
// its installation is missing. Without a tray the caption's close minimises the window, and a
// later start brings it back. On the local network it logs in, finds another user online, takes
// his chat and shows and logs a server broadcast; laid out as scripts/run.sh lays it out, it links
// to alice's running service.

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The program's layout rules before Xlib's headers, whose macros (None, ...) would clash with them.
#include "ui/core/caption_button_states.h"
#include "tests/support/top_pane_places.h"
#include "ui/core/top_pane_rules.h"

#include "common/gbk_text.h"
#include "common/http_get.h"
#include "devnet/broadcast_server.h"
#include "tests/service/command_test_support.h"
#include "tests/support/desktop_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/free_port.h"
#include "tests/support/process_scan.h"
#include "tests/support/run_layout.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_suppressions.h"
#include "tests/support/wait_until.h"
#include "tests/support/x11_windows.h"
#include "tests/ui_skin/test_bitmaps.h"
#include "ui/core/service_program.h"
#include "ui/core/skin_colors.h"
#include "ui/core/ui_settings.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDeadlineMs = 30000;
const std::string kBin = VORN_PROGRAM_DIR;

class VornProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display (scripts/test.sh runs under Xvfb)";
    ASSERT_TRUE(x_.Ok());
    // A user who logs in by himself and has a share root, so no start-up gate waits for input.
    // The program finds its libraries, skins and icons where the build put them.
    fs::create_directories(home_ / "share");
    fs::create_directories(home_ / "Doc");  // for the settings the tests write
    std::ofstream(home_ / "config.xml") << "<UID>10001</UID><PubRoot>" << (home_ / "share") << "</PubRoot>";
    std::ofstream(user_ / "leaks.supp") << testsupport::kToolkitLeakSuppressions;
    std::ofstream(user_ / "races.supp") << testsupport::kToolkitRaceSuppressions;
  }

  void ChooseSkin(const std::string& skin) {
    CUISettings settings = DefaultUISettings({1280, 1024});
    settings.window.skinDir = "\\skin\\" + skin + "\\";
    settings.window.skinType = skin;
    SaveUISettings(settings, home_.path(), "");
  }

  // service: the service program Vorn starts (a stand-in that ends at once by default); program:
  // the installed program to run.
  std::unique_ptr<testsupport::DesktopProcess> StartVorn(const std::string& link = "",
                                                         const std::string& service = "/bin/true",
                                                         const std::string& program = VORN_PROGRAM) {
    std::vector<std::string> argv{program};
    if (!link.empty()) argv.push_back(link);
    return std::make_unique<testsupport::DesktopProcess>(
        argv,
        // The user's configuration and applications folders are the test's own.
        std::vector<std::string>{"VORN_HOME=" + home_.path(), "VORN_DEBUG=1", "NO_AT_BRIDGE=1",
                                 "VORN_SERVICE_PROGRAM=" + service, "XDG_CONFIG_HOME=" + (user_ / "config"),
                                 "XDG_DATA_HOME=" + (user_ / "data"),
                                 WithSuppressions("LSAN_OPTIONS", user_ / "leaks.supp"),
                                 WithSuppressions("TSAN_OPTIONS", user_ / "races.supp"), home_env_});
  }

  // NAME=value: the sanitizer options of this process with the program's suppressions added.
  static std::string WithSuppressions(const char* name, const std::string& file) {
    const char* options = std::getenv(name);
    return std::string(name) + "=" + (options ? std::string(options) + " " : "") + "suppressions=" + file;
  }

  // The program's window of that title, once it is on the screen.
  std::optional<Window> WindowOf(const testsupport::DesktopProcess& vorn, const std::string& title) {
    std::optional<Window> window;
    testsupport::WaitUntil(
        [&] {
          const auto found = x_.WindowsOf(vorn.Pid(), title);
          if (!found.empty()) window = found.front();
          return window.has_value();
        },
        kDeadlineMs);
    return window;
  }

  // Gives the window the keyboard and types the keys through the X test extension.
  static bool Type(Window window, const std::string& keys) {
    testsupport::DesktopProcess xdotool(
        {"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(window), "key", "--clearmodifiers", keys}, {});
    return xdotool.WaitForExit(kDeadlineMs) == 0;
  }

  // The arguments of a local network of stand-ins on ports the system picks, preparing this
  // program folder for user 10001.
  std::vector<std::string> DevnetArgs() {
    std::vector<std::string> args = {VORN_DEVNET,
                                     "--write-config",
                                     home_.path(),
                                     "--share",
                                     home_ / "share",
                                     "--peer-port",
                                     std::to_string(testsupport::FreePort(SOCK_DGRAM)),
                                     "--admin-port",
                                     std::to_string(testsupport::FreePort(SOCK_STREAM))};
    for (const char* server : {"web", "user", "card", "fun", "seed", "version", "dir", "broadcast", "log", "gateway",
                               "ssdp", "download-sink", "ping-sink"}) {
      args.insert(args.end(), {std::string("--") + server + "-port", "0"});
    }
    args.insert(args.end(), {"--checker-ports", "0,0,0,0"});
    return args;
  }

  // The broadcast library of the program talks to the broadcast server at serverPort from a port
  // of its own.
  void PointBroadcastsAt(uint16_t serverPort) {
    const std::string ownPort = std::to_string(testsupport::FreePort(SOCK_DGRAM));
    fs::create_directories(user_ / "config/vorn");
    std::ofstream(user_ / "config/vorn/registry.ini")
        << "[VornBrocast]\nServerPort=" << serverPort << "\nLocalPort=" << ownPort << "\nPeerPort=" << ownPort << "\n";
  }

  // Closes the program's window and waits for it to end with code 0.
  void CloseVorn(testsupport::DesktopProcess& vorn) {
    if (const std::optional<Window> window = WindowOf(vorn, "OrvikVorn")) x_.SendCloseRequest(*window);
    EXPECT_EQ(vorn.WaitForExit(kDeadlineMs), 0) << vorn.Output();
  }

  testsupport::TempDir home_;
  testsupport::TempDir user_;
  // The user's home folder the program sees: this process's unless a test names another.
  std::string home_env_ = std::string("HOME=") + (std::getenv("HOME") ? std::getenv("HOME") : "/");
  testsupport::XConnection x_;
  SkinColors colors_{kBin};  // the built colour file's tables
};

TEST_F(VornProgramTest, ShowsTheMainWindowOfTheSkinItsSettingsName) {
  struct Case {
    const char* setting;  // nullptr: no settings file
    const char* skin;
  };
  for (const Case& c : {Case{"olive", "olive"}, Case{"pink", "pink"}, Case{nullptr, "sea"}}) {
    fs::remove(home_ / "Doc/lastWindowInfo.vrx");
    if (c.setting) ChooseSkin(c.setting);
    auto vorn = StartVorn();
    ASSERT_TRUE(vorn->Started());
    ASSERT_TRUE(vorn->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << vorn->Output();
    const std::optional<Window> window = WindowOf(*vorn, "OrvikVorn");
    ASSERT_TRUE(window) << c.skin;
    // The window is drawn as it is shown, before the service and the bridge are started and the
    // log-in is under way.
    ASSERT_TRUE(vorn->WaitForOutput("Vorn: status ", kDeadlineMs)) << vorn->Output();
    EXPECT_LT(vorn->Output().find("Vorn: main window painted"), vorn->Output().find("Vorn: status ")) << vorn->Output();
    // A pixel of the title strip, right of the product name, is the skin's own once the drawing
    // reaches the screen (the toolkit flushes it after the paint handler has run).
    const std::string topMid = kBin + "/skin/" + c.skin + "/frame/topMid.bmp";
    const auto expected = skintest::BmpPixel(topMid, 0, 20);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return x_.PixelAt(*window, 400, 20) == expected; }, kDeadlineMs))
        << c.skin << ": the screen shows " << x_.PixelAt(*window, 400, 20).value_or(0);
    // The colours are the skin's too, not only the pictures: the button bar right of its
    // buttons, and the left pane's friend tree below its lines.
    const SkinColorTable& colors = *colors_.LoadSkinColors(c.skin);
    struct Spot {
      const char* what;
      int x, y;
      COLORREF colour;
    };
    for (const Spot& spot :
         {Spot{"button bar", 1000, 92, colors[kMenuBkColor]}, Spot{"left pane", 100, 400, colors[kFriendTreeColor]}}) {
      const uint32_t rgb = static_cast<uint32_t>(ColorRefRed(spot.colour) << 16 | ColorRefGreen(spot.colour) << 8 |
                                                 ColorRefBlue(spot.colour));
      EXPECT_TRUE(testsupport::WaitUntil([&] { return x_.PixelAt(*window, spot.x, spot.y) == rgb; }, kDeadlineMs))
          << c.skin << " " << spot.what << ": the screen shows " << std::hex
          << x_.PixelAt(*window, spot.x, spot.y).value_or(0);
    }
    x_.SendCloseRequest(*window);
    EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
  }
}

TEST_F(VornProgramTest, EndsWithCodeZeroOnACloseRequestOrAltF4) {
  ChooseSkin("sea");
  for (const bool altF4 : {false, true}) {
    auto vorn = StartVorn();
    ASSERT_TRUE(vorn->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << vorn->Output();
    const std::optional<Window> window = WindowOf(*vorn, "OrvikVorn");
    ASSERT_TRUE(window);
    if (altF4)
      ASSERT_TRUE(Type(*window, "alt+F4"));
    else
      x_.SendCloseRequest(*window);
    EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << (altF4 ? "Alt+F4: " : "close request: ") << vorn->Output();
  }
}

TEST_F(VornProgramTest, ASecondStartHandsItsLinkToTheFirstAndEndsWithoutAWindow) {
  ChooseSkin("sea");
  auto first = StartVorn();
  ASSERT_TRUE(first->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << first->Output();
  const std::optional<Window> window = WindowOf(*first, "OrvikVorn");
  ASSERT_TRUE(window);
  for (const std::string link : {"vorn://010002", "vorn://md5_0123456789abcdef0123456789abcdef_a%20b.txt"}) {
    auto second = StartVorn(link);
    ASSERT_TRUE(second->Started());
    EXPECT_EQ(second->WaitForExit(kDeadlineMs), 0) << second->Output();
    EXPECT_EQ(second->Output().find("main window painted"), std::string::npos) << second->Output();
    // It says why it ends: the first holds the program folder's lock.
    EXPECT_NE(second->Output().find(".CustomProtocalOnceMutex.lock is held by process " + std::to_string(first->Pid())),
              std::string::npos)
        << second->Output();
    EXPECT_TRUE(first->WaitForOutput(link == "vorn://010002"
                                         ? "Vorn: peer link vorn://010002"
                                         : "Vorn: file link 0123456789abcdef0123456789abcdef a b.txt",
                                     kDeadlineMs))
        << first->Output();
    if (link != "vorn://010002") {
      // The file link opens the download-properties dialog, which Escape closes.
      const std::optional<Window> dialog = WindowOf(*first, " 下载属性 ");
      ASSERT_TRUE(dialog) << first->Output();
      ASSERT_TRUE(Type(*dialog, "Escape"));
    }
  }
  x_.SendCloseRequest(*window);
  EXPECT_EQ(first->WaitForExit(kDeadlineMs), 0) << first->Output();
}

// On the local network of stand-ins: the program starts the service of its program folder, the
// service logs in as the folder's user and the status line says the user is online; closing the
// program stops the service, as the settings ask.
TEST_F(VornProgramTest, OnTheLocalNetworkStartsItsServiceLogsInAndShowsTheUserOnline) {
  CUISettings settings = DefaultUISettings({1280, 1024});
  settings.options.autoStartFlash = 0;
  settings.options.closeSvrWhenClose = 1;
  SaveUISettings(settings, home_.path(), "");
  testsupport::DesktopProcess devnet(DevnetArgs(), {});
  ASSERT_TRUE(devnet.WaitForOutput("ready;", kDeadlineMs)) << devnet.Output();
  // The broadcast library talks to the stand-in broadcast server from a port of its own.
  const std::string brocastAt = "broadcast server 127.0.0.1:";
  const size_t at = devnet.Output().find(brocastAt);
  ASSERT_NE(at, std::string::npos) << devnet.Output();
  PointBroadcastsAt(static_cast<uint16_t>(std::atoi(devnet.Output().c_str() + at + brocastAt.size())));

  auto vorn = StartVorn("", VORN_SERVICE);
  const std::string online = GBK("状态: 联机");
  EXPECT_TRUE(vorn->WaitForOutput(online, 3 * kDeadlineMs)) << vorn->Output();
  // The first log-in started the broadcasts: the library logged in to the broadcast server.
  EXPECT_TRUE(devnet.WaitForOutput("log-in of user 10001", kDeadlineMs)) << devnet.Output();
  EXPECT_NE(vorn->Output().find("Vorn: main window painted"), std::string::npos);
  EXPECT_NE(FindServiceProcessId(VORN_SERVICE, home_.path()), 0) << "the service of this program folder runs";
  CloseVorn(*vorn);
  EXPECT_TRUE(
      testsupport::WaitUntil([&] { return FindServiceProcessId(VORN_SERVICE, home_.path()) == 0; }, kDeadlineMs))
      << "the close path stops the service";
  if (const int left = FindServiceProcessId(VORN_SERVICE, home_.path())) KillProcessById(left);
  ::kill(devnet.Pid(), SIGTERM);
  EXPECT_TRUE(devnet.WaitForExit(kDeadlineMs).has_value());
}

// Alice's program beside Bob's service on the local network: Bob is among the neighbours the
// program asks for after the log-in; his chat waits for Alice and, as the display has no tray to
// blink, opens its window at once; a broadcast of the stand-in broadcast server comes up in the
// pop-up and is logged with CR LF line ends; the close with the chat window open ends the program.
TEST_F(VornProgramTest, OnTheLocalNetworkFindsBobOnlineTakesHisChatAndShowsAndLogsABroadcast) {
  CUISettings settings = DefaultUISettings({1280, 1024});
  settings.options.autoStartFlash = 0;
  settings.options.closeSvrWhenClose = 1;
  SaveUISettings(settings, home_.path(), "");
  testsupport::TempDir bobHome;
  const uint16_t bobCommandPort = testsupport::FreePort(SOCK_STREAM);
  std::vector<std::string> devnetArgs = DevnetArgs();
  devnetArgs.insert(devnetArgs.end(), {"--write-config", bobHome.path(), "--as", "10002", "--peer-port",
                                       std::to_string(testsupport::FreePort(SOCK_DGRAM)), "--admin-port",
                                       std::to_string(bobCommandPort)});
  testsupport::DesktopProcess devnet(devnetArgs, {});
  ASSERT_TRUE(devnet.WaitForOutput("ready;", kDeadlineMs)) << devnet.Output();
  BroadcastServer broadcasts;
  ASSERT_TRUE(broadcasts.Start(0));
  PointBroadcastsAt(broadcasts.Port());

  // Bob is online before Alice logs in, so her neighbour list holds him.
  servicetest::ServiceProcess bob(bobHome.path(), bobHome / "service.out", "20");
  ASSERT_TRUE(bob.Started());
  ASSERT_TRUE(devnet.WaitForOutput("user 10002 online", 3 * kDeadlineMs)) << devnet.Output() << bob.Output();
  auto vorn = StartVorn("", VORN_SERVICE);
  ASSERT_TRUE(vorn->WaitForOutput(GBK("状态: 联机"), 3 * kDeadlineMs)) << vorn->Output();
  ASSERT_TRUE(vorn->WaitForOutput("Vorn: user list", kDeadlineMs)) << vorn->Output();
  const std::string& output = vorn->Output();
  const size_t list = output.find("Vorn: user list");
  EXPECT_NE(output.substr(list, output.find('\n', list) - list).find(" 10002"), std::string::npos) << output;

  // Bob's service sends a chat as his program's bridge would.
  ASSERT_TRUE(devnet.WaitForOutput("user 10001 online", kDeadlineMs)) << devnet.Output();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return fs::exists(bobHome / "Doc/admin.cookie"); })) << bob.Output();
  commandtest::LinkClient bobLink;
  ASSERT_TRUE(bobLink.Connect(bobCommandPort) && bobLink.SendCookie(bobHome.path())) << bob.Output();
  ASSERT_TRUE(bobLink.SendCommand("<Cmd>MSG</Cmd>\n<SID>0</SID>\n<MSGTYPE>Chat</MSGTYPE>\n<UID>10001</UID>\n<MSG>" +
                                  GBK("你好") + " alice</MSG>\n"));
  EXPECT_TRUE(vorn->WaitForOutput("Vorn: message of kind 0 waits (1 waiting)", kDeadlineMs))
      << vorn->Output() << bob.Output();
  EXPECT_TRUE(vorn->WaitForOutput("Vorn: chat with 10002: 1 waiting messages shown", kDeadlineMs)) << vorn->Output();

  // A broadcast once the program's broadcast library has logged in.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    const std::vector<uint32_t> online = broadcasts.OnlineUsers();
    return std::find(online.begin(), online.end(), 10001u) != online.end();
  })) << vorn->Output();
  const std::string news = GBK("本地网络的广播") + " 1";
  EXPECT_EQ(broadcasts.Broadcast("BROCONTENT", news), 1);
  EXPECT_TRUE(vorn->WaitForOutput("Vorn: broadcast pop-up shown", kDeadlineMs)) << vorn->Output();
  std::string log;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    std::ifstream file(home_ / "Chat/SysMsg.txt", std::ios::binary);
    log.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return log.find(news) != std::string::npos;
  })) << vorn->Output();
  EXPECT_NE(log.find("\r\n" + news + "\r\n\r\n"), std::string::npos) << log;
  for (size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(log[at - 1], '\r') << "a bare line end at " << at;
  }

  CloseVorn(*vorn);
  EXPECT_TRUE(
      testsupport::WaitUntil([&] { return FindServiceProcessId(VORN_SERVICE, home_.path()) == 0; }, kDeadlineMs));
  if (const int left = FindServiceProcessId(VORN_SERVICE, home_.path())) KillProcessById(left);
  broadcasts.Stop();
  ::kill(devnet.Pid(), SIGTERM);
  EXPECT_TRUE(devnet.WaitForExit(kDeadlineMs).has_value());
}

// An installation of the program whose sea skin lacks "frame\\back.bmp": the program itself (a
// hard link, so that it finds this folder as its install folder) and links to everything else the
// build put beside it.
class BrokenInstall {
 public:
  BrokenInstall() {
    const fs::path built = kBin;
    const fs::path self = dir_.path();
    std::error_code linked;
    fs::create_hard_link(VORN_PROGRAM, self / "Vorn", linked);
    if (linked) fs::copy_file(VORN_PROGRAM, self / "Vorn");
    for (const auto& entry : fs::directory_iterator(built)) {
      const std::string name = entry.path().filename();
      if (name != "Vorn" && name != "skin") fs::create_symlink(entry.path(), self / name);
    }
    fs::create_directories(self / "skin/sea/frame");
    for (const auto& entry : fs::directory_iterator(built / "skin")) {
      if (entry.path().filename() != "sea")
        fs::create_directory_symlink(entry.path(), self / "skin" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(built / "skin/sea")) {
      if (entry.path().filename() != "frame")
        fs::create_symlink(entry.path(), self / "skin/sea" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(built / "skin/sea/frame")) {
      if (entry.path().filename() != "back.bmp")
        fs::create_symlink(entry.path(), self / "skin/sea/frame" / entry.path().filename());
    }
  }
  std::string Program() const { return dir_ / "Vorn"; }

 private:
  testsupport::TempDir dir_;
};

TEST_F(VornProgramTest, AMissingSkinPictureIsToldAndEndsTheProgramWithCodeOne) {
  const BrokenInstall install;
  ChooseSkin("sea");
  auto vorn = StartVorn("", "/bin/true", install.Program());
  // The message box, titled with the program's name, waits for its OK.
  const std::optional<Window> box = WindowOf(*vorn, "Vorn");
  ASSERT_TRUE(box) << vorn->Output();
  EXPECT_FALSE(vorn->WaitForExit(0).has_value());
  ASSERT_TRUE(Type(*box, "Return"));
  EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 1) << vorn->Output();
  EXPECT_EQ(vorn->Output().find("main window painted"), std::string::npos);
}

// SIGTERM (a session's end, the run command's stop) runs the close path: the settings are saved
// and the program ends with code 0, also while a start-up dialog waits for the user.
TEST_F(VornProgramTest, EndsInOrderWithCodeZeroOnSigterm) {
  ChooseSkin("pink");
  {
    auto vorn = StartVorn();
    ASSERT_TRUE(vorn->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << vorn->Output();
    // Read at the start; the close path writes it again.
    fs::remove(home_ / "Doc/lastWindowInfo.vrx");
    ASSERT_EQ(::kill(vorn->Pid(), SIGTERM), 0);
    EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
    EXPECT_NE(vorn->Output().find("Vorn: asked to end"), std::string::npos) << vorn->Output();
    EXPECT_EQ(LoadUISettings(home_ / "Doc/lastWindowInfo.vrx", {1280, 1024}, "").window.skinType, "pink")
        << "the close path saved the settings";
  }
  // Without its share root the start-up waits in the change-share dialog.
  fs::remove_all(home_ / "share");
  auto vorn = StartVorn();
  ASSERT_TRUE(WindowOf(*vorn, " 修改共享目录 ")) << vorn->Output();
  ASSERT_EQ(::kill(vorn->Pid(), SIGTERM), 0);
  EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
}

// SIGTERM ends the program in order whatever modal windows are open over one another: here the
// start-up's change-share dialog and, over it, the box that refuses the folder it proposes (in a
// home folder that is not there), reached by a click on its OK button.
TEST_F(VornProgramTest, EndsInOrderOnSigtermWithABoxOverADialog) {
  fs::remove_all(home_ / "share");
  home_env_ = "HOME=" + (user_ / "no-such-home");
  auto vorn = StartVorn();
  const std::optional<Window> dialog = WindowOf(*vorn, " 修改共享目录 ");
  ASSERT_TRUE(dialog) << vorn->Output();
  // A click on its OK button (64 x 24, its right edge 10 pixels left of the middle, its top 45
  // pixels above the bottom).
  const int x = x_.Width(*dialog) / 2 - 10 - 32;
  const int y = x_.Height(*dialog) - 45 + 12;
  testsupport::DesktopProcess click({"/usr/bin/xdotool", "mousemove", "--window", std::to_string(*dialog),
                                     std::to_string(x), std::to_string(y), "click", "1"},
                                    {});
  ASSERT_EQ(click.WaitForExit(kDeadlineMs), 0);
  ASSERT_TRUE(vorn->WaitForOutput("Vorn: message box", kDeadlineMs)) << vorn->Output();
  ASSERT_EQ(::kill(vorn->Pid(), SIGTERM), 0);
  EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
}

// Where the caption's close button of the main window (width pixels wide, in a skin of the
// build) stands in the window: the caption strip at the top right of the top view, which fills
// the window's top, laid out by the program's own rules.
PixelPoint CaptionCloseButton(int width, const std::string& skin) {
  const std::string folder = kBin + "/skin/" + skin + "/";
  const auto [barWidth, barHeight] = skintest::BmpSize(folder + "sysmenu/back.bmp");
  TopPanePictures pictures;
  pictures.rightWidth = skintest::BmpSize(folder + "frame/right.bmp").first;
  pictures.captionBar = {barWidth, barHeight};
  const PixelRect bar = LayOutTopPane(width, 108, pictures).captionButtons;
  CaptionButtonStates buttons;
  buttons.SetGeometry(barWidth, skintest::BmpSize(folder + "sysmenu/minOut.bmp").first, barHeight);
  const PixelRect close = buttons.ButtonRect(static_cast<int>(CaptionAction::kClose));
  return {bar.left + (close.left + close.right) / 2, bar.top + (close.top + close.bottom) / 2};
}

// The middle of the top pane's keyword box and of its address row.
PixelPoint KeywordBox(int width, const std::string& skin) {
  return testsupport::MiddleOf(testsupport::TopPaneOf(kBin, width, skin).keywordBox);
}
PixelPoint AddressBoxMiddle(int width, const std::string& skin) {
  return testsupport::MiddleOf(testsupport::TopPaneOf(kBin, width, skin).addressBox);
}

// A bare X server has no tray: a hidden window could never come back, so the caption's close
// minimises the window, and a later start (with or without a link) brings the window back.
TEST_F(VornProgramTest, WithoutATrayTheCaptionsCloseMinimisesAndALaterStartBringsTheWindowBack) {
  ChooseSkin("sea");
  auto first = StartVorn();
  ASSERT_TRUE(first->WaitForOutput("Vorn: main window painted", kDeadlineMs)) << first->Output();
  const std::optional<Window> window = WindowOf(*first, "OrvikVorn");
  ASSERT_TRUE(window);
  const PixelPoint close = CaptionCloseButton(x_.Width(*window), "sea");
  testsupport::DesktopProcess click({"/usr/bin/xdotool", "mousemove", "--window", std::to_string(*window),
                                     std::to_string(close.x), std::to_string(close.y), "click", "1"},
                                    {});
  ASSERT_EQ(click.WaitForExit(kDeadlineMs), 0) << click.Output();
  EXPECT_TRUE(first->WaitForOutput("Vorn: main window minimised", kDeadlineMs)) << first->Output();
  EXPECT_TRUE(x_.Viewable(*window)) << "the window is not withdrawn";

  for (const std::string link : {"", "vorn://010002"}) {
    SCOPED_TRACE(link.empty() ? "without a link" : "with a link");
    const size_t before = first->Output().size();
    auto second = StartVorn(link);
    EXPECT_EQ(second->WaitForExit(kDeadlineMs), 0) << second->Output();
    EXPECT_EQ(second->Output().find("main window painted"), std::string::npos) << second->Output();
    EXPECT_TRUE(testsupport::WaitUntil([&] {
      first->ReadMore(100);
      return first->Output().find("Vorn: main window brought back", before) != std::string::npos;
    })) << first->Output();
    EXPECT_TRUE(x_.Viewable(*window));
  }
  x_.SendCloseRequest(*window);
  EXPECT_EQ(first->WaitForExit(kDeadlineMs), 0) << first->Output();
}

// The programs as scripts/run.sh lays them out (scripts/local_network.sh, here on ports the
// system picks): the desktop program finds its libraries, skins and pages in the build's bin/,
// links to alice's running service (it neither stops it nor starts another), logs in and shows her
// online with her status line; no box tells of a missing library and no page fails to open; a
// search typed in the top pane opens the web search in the desktop's browser. Bob's desktop
// program beside it links to his service and shows him online in a window of its own. The
// run's stop ends every program with code 0 and leaves nothing behind, not even a session or
// accessibility bus the toolkit would have started.
TEST_F(VornProgramTest, LaidOutAsTheRunCommandLaysItOutLinksToAlicesServiceShowsHerOnlineAndSearches) {
  testsupport::RunLayout run(kBin, VORN_SOURCE_DIR);
  std::string why;
  ASSERT_TRUE(run.StartNetworkAndServices(why)) << why;
  const int alice = run.AliceService().Pid();
  ASSERT_EQ(FindServiceProcessId(VORN_SERVICE, run.AliceHome()), alice);

  // The desktop's opener of web addresses records what it is asked to open.
  const fs::path opener = user_ / "opener";
  fs::create_directories(opener);
  const fs::path opened = user_ / "opened.txt";
  std::ofstream(opener / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(opener / "xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  testsupport::DesktopProcess& vorn = run.StartDesktop({}, {"PATH=" + opener.string() + ":" + (path ? path : "")});
  testsupport::DesktopProcess& bobs = run.StartBobDesktop();
  EXPECT_TRUE(vorn.WaitForOutput(GBK("Vorn: status 10001(alice),  状态: 联机"), 3 * kDeadlineMs)) << vorn.Output();
  EXPECT_NE(vorn.Output().find(GBK("Vorn: status Vorn后台共享服务已启动")), std::string::npos) << vorn.Output();
  EXPECT_TRUE(vorn.WaitForOutput("Vorn: main window painted", kDeadlineMs)) << vorn.Output();
  EXPECT_TRUE(bobs.WaitForOutput(GBK("Vorn: status 10002(bob),  状态: 联机"), 3 * kDeadlineMs)) << bobs.Output();
  EXPECT_TRUE(bobs.WaitForOutput("Vorn: main window painted", kDeadlineMs)) << bobs.Output();
  EXPECT_TRUE(WindowOf(bobs, "OrvikVorn")) << "bob's main window";
  // Each service is the one the run started, and the only one of its folder.
  EXPECT_FALSE(run.AliceService().WaitForExit(0).has_value()) << run.AliceService().Output();
  EXPECT_EQ(FindServiceProcessId(VORN_SERVICE, run.AliceHome()), alice);
  EXPECT_EQ(FindServiceProcessId(VORN_SERVICE, run.BobHome()), run.BobService().Pid());
  size_t services = 0;
  for (const int pid : run.Leftovers()) {
    std::error_code error;
    if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) == fs::path(VORN_SERVICE)) ++services;
  }
  EXPECT_EQ(services, 2u) << "alice's and bob's, no third";
  for (const std::string& told : {GBK("找不到"), GBK("无法装载"), std::string("Vorn: page failed")}) {
    EXPECT_EQ(vorn.Output().find(told), std::string::npos) << vorn.Output();
  }
  for (const std::string& told : {GBK("找不到"), GBK("无法装载")}) {
    EXPECT_EQ(bobs.Output().find(told), std::string::npos) << bobs.Output();
  }

  // A search typed in the top pane opens the local network's web search, which lists bob's files
  // with links for the program. Both windows open in the middle of the screen: alice's is raised
  // over bob's first, as the user would bring it forward.
  const std::optional<Window> window = WindowOf(vorn, "OrvikVorn");
  ASSERT_TRUE(window);
  const PixelPoint box = KeywordBox(x_.Width(*window), "sea");
  testsupport::DesktopProcess typing(
      {"/usr/bin/xdotool", "windowraise", std::to_string(*window), "mousemove", "--window", std::to_string(*window),
       std::to_string(box.x), std::to_string(box.y), "click", "1", "type", "sample"},
      {});
  ASSERT_EQ(typing.WaitForExit(kDeadlineMs), 0) << typing.Output();
  ASSERT_TRUE(Type(*window, "Return"));
  std::string address;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    std::ifstream in(opened);
    return static_cast<bool>(std::getline(in, address));
  })) << vorn.Output();
  EXPECT_NE(address.find("sample"), std::string::npos) << address;
  const std::string page = user_ / "search.html";
  std::string listed;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    listed.clear();
    if (HttpGetToFile(address, page, std::time(nullptr))) {
      std::ifstream in(page);
      listed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return listed.find("sample-1MB.bin") != std::string::npos;
  })) << address
      << "\n"
      << listed;
  EXPECT_NE(listed.find("vorn://"), std::string::npos) << listed;

  EXPECT_TRUE(run.Stop());
  for (testsupport::DesktopProcess* program : {&vorn, &bobs, &run.AliceService(), &run.BobService(), &run.Network()}) {
    EXPECT_EQ(program->WaitForExit(0), 0) << program->Output();
  }
  std::vector<int> left;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    left = run.Leftovers();
    return left.empty();
  })) << testsupport::DescribeProcesses(left);
}

// On the local network as the run command lays it out: bob's file link typed into alice's address
// row downloads his sample into her save folder (her share when none is chosen): the download
// list shows the service's states as they come, then "下载完成", and the file is bob's byte for byte.
TEST_F(VornProgramTest, LaidOutAsTheRunCommandLaysItOutAPeerFileLinkTypedIntoTheAddressRowDownloads) {
  testsupport::RunLayout run(kBin, VORN_SOURCE_DIR);
  std::string why;
  ASSERT_TRUE(run.StartNetworkAndServices(why)) << why;
  testsupport::DesktopProcess& vorn = run.StartDesktop();
  ASSERT_TRUE(vorn.WaitForOutput(GBK("Vorn: status 10001(alice),  状态: 联机"), 3 * kDeadlineMs)) << vorn.Output();
  // Bob's service holds his share once his listing went to the directory server.
  const std::optional<Window> window = WindowOf(vorn, "OrvikVorn");
  ASSERT_TRUE(window);

  const PixelPoint address = AddressBoxMiddle(x_.Width(*window), "sea");
  const std::string link = "vorn://010002/sample-10MB.bin";
  testsupport::DesktopProcess typing(
      {"/usr/bin/xdotool", "mousemove", "--window", std::to_string(*window), std::to_string(address.x),
       std::to_string(address.y), "click", "1", "key", "--clearmodifiers", "ctrl+a", "type", "--delay", "20", link},
      {});
  ASSERT_EQ(typing.WaitForExit(kDeadlineMs), 0) << typing.Output();
  ASSERT_TRUE(Type(*window, "Return"));

  const std::string local = run.AliceShare() + "/sample-10MB.bin";
  ASSERT_TRUE(vorn.WaitForOutput("Vorn: download of " + link + " to " + local, kDeadlineMs)) << vorn.Output();
  const std::string done = "Vorn: download " + local + " 100% ";
  ASSERT_TRUE(vorn.WaitForOutput(GBK("下载完成"), 6 * kDeadlineMs)) << vorn.Output() << run.AliceService().Output();
  const std::string& output = vorn.Output();
  const size_t complete = output.find(done);
  ASSERT_NE(complete, std::string::npos) << output;
  // Before the end the list showed the service's states as they came, a second apart: the
  // progress grew over several of them with the source at work.
  std::set<std::string> progress;
  for (size_t at = output.find("Vorn: download " + local + " "); at < complete;
       at = output.find("Vorn: download " + local + " ", at + 1)) {
    const std::string line = output.substr(at, output.find('\n', at) - at);
    if (line.find(GBK("1下载/")) != std::string::npos) progress.insert(line.substr(0, line.find('%')));
  }
  EXPECT_GE(progress.size(), 3u) << output;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    return fs::exists(local) &&
           testsupport::ReadBytes(local).size() == fs::file_size(run.BobShare() + "/sample-10MB.bin");
  })) << run.AliceService().Output();
  EXPECT_TRUE(testsupport::ReadBytes(local) == testsupport::ReadBytes(run.BobShare() + "/sample-10MB.bin"))
      << "the file is bob's byte for byte";
  EXPECT_TRUE(run.Stop());
}

}  // namespace

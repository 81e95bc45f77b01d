// The program Vorn under a display (scripts/test.sh runs the suite under Xvfb): it shows the
// main window of the skin its settings name, ends with code 0 on a close request or Alt+F4, and
// ends with code 1 after telling the user when a skin picture is missing.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/desktop_process.h"
#include "tests/support/free_port.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_suppressions.h"
#include "tests/support/wait_until.h"
#include "tests/support/x11_windows.h"
#include "tests/ui_skin/test_bitmaps.h"
#include "ui/core/service_program.h"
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
    fs::create_directories(home_ / "Doc");
    fs::copy_file(kBin + "/Doc/skinControl.vrx", home_ / "Doc/skinControl.vrx");
    fs::create_directory_symlink(kBin + "/res", home_ / "res");
    // The program's libraries, and a user who logs in by himself and has a share root, so no
    // start-up gate waits for input.
    for (const auto& entry : fs::directory_iterator(kBin)) {
      if (entry.path().extension() == ".so") fs::create_symlink(entry.path(), home_ / entry.path().filename());
    }
    fs::create_directories(home_ / "share");
    std::ofstream(home_ / "config.xml") << "<UID>10001</UID><PubRoot>" << (home_ / "share") << "</PubRoot>";
    std::ofstream(home_ / "leaks.supp") << testsupport::kToolkitLeakSuppressions;
    std::ofstream(home_ / "races.supp") << testsupport::kToolkitRaceSuppressions;
  }

  void LinkSkins() { fs::create_directory_symlink(kBin + "/skin", home_ / "skin"); }

  void ChooseSkin(const std::string& skin) {
    CUISettings settings = DefaultUISettings({1280, 1024});
    settings.window.skinDir = "\\skin\\" + skin + "\\";
    settings.window.skinType = skin;
    SaveUISettings(settings, home_.path(), "");
  }

  // service: the service program Vorn starts (a stand-in that ends at once by default).
  std::unique_ptr<testsupport::DesktopProcess> StartVorn(const std::string& link = "",
                                                         const std::string& service = "/bin/true") {
    std::vector<std::string> argv{VORN_PROGRAM};
    if (!link.empty()) argv.push_back(link);
    return std::make_unique<testsupport::DesktopProcess>(
        argv,
        // The user's configuration and applications folders are the test's own.
        std::vector<std::string>{"VORN_HOME=" + home_.path(), "VORN_DEBUG=1", "NO_AT_BRIDGE=1",
                                 "VORN_SERVICE_PROGRAM=" + service, "XDG_CONFIG_HOME=" + (user_ / "config"),
                                 "XDG_DATA_HOME=" + (user_ / "data"),
                                 WithSuppressions("LSAN_OPTIONS", home_ / "leaks.supp"),
                                 WithSuppressions("TSAN_OPTIONS", home_ / "races.supp")});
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

  testsupport::TempDir home_;
  testsupport::TempDir user_;
  testsupport::XConnection x_;
};

TEST_F(VornProgramTest, ShowsTheMainWindowOfTheSkinItsSettingsName) {
  LinkSkins();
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
    // A pixel of the title strip, right of the product name, is the skin's own once the drawing
    // reaches the screen (the toolkit flushes it after the paint handler has run).
    const std::string topMid = kBin + "/skin/" + c.skin + "/frame/topMid.bmp";
    const auto expected = skintest::BmpPixel(topMid, 0, 20);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return x_.PixelAt(*window, 400, 20) == expected; }, kDeadlineMs))
        << c.skin << ": the screen shows " << x_.PixelAt(*window, 400, 20).value_or(0);
    x_.SendCloseRequest(*window);
    EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
  }
}

TEST_F(VornProgramTest, EndsWithCodeZeroOnACloseRequestOrAltF4) {
  LinkSkins();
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
  LinkSkins();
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
    EXPECT_TRUE(first->WaitForOutput(link == "vorn://010002"
                                         ? "Vorn: peer link vorn://010002"
                                         : "Vorn: file link 0123456789abcdef0123456789abcdef a b.txt",
                                     kDeadlineMs))
        << first->Output();
  }
  x_.SendCloseRequest(*window);
  EXPECT_EQ(first->WaitForExit(kDeadlineMs), 0) << first->Output();
}

// On the local network of stand-ins: the program starts the service of its program folder, the
// service logs in as the folder's user and the status line says the user is online; closing the
// program stops the service, as the settings ask.
TEST_F(VornProgramTest, OnTheLocalNetworkStartsItsServiceLogsInAndShowsTheUserOnline) {
  LinkSkins();
  CUISettings settings = DefaultUISettings({1280, 1024});
  settings.options.autoStartFlash = 0;
  settings.options.closeSvrWhenClose = 1;
  SaveUISettings(settings, home_.path(), "");
  std::vector<std::string> devnetArgs = {VORN_DEVNET,
                                         "--write-config",
                                         home_.path(),
                                         "--share",
                                         home_ / "share",
                                         "--peer-port",
                                         std::to_string(testsupport::FreePort(SOCK_STREAM)),
                                         "--admin-port",
                                         std::to_string(testsupport::FreePort(SOCK_STREAM))};
  // Every stand-in on a port the system picks.
  for (const char* server : {"web", "user", "card", "fun", "seed", "version", "dir", "broadcast", "log", "gateway",
                             "ssdp", "download-sink", "ping-sink"}) {
    devnetArgs.insert(devnetArgs.end(), {std::string("--") + server + "-port", "0"});
  }
  devnetArgs.insert(devnetArgs.end(), {"--checker-ports", "0,0,0,0"});
  testsupport::DesktopProcess devnet(devnetArgs, {});
  ASSERT_TRUE(devnet.WaitForOutput("ready;", kDeadlineMs)) << devnet.Output();
  // The broadcast library talks to the stand-in broadcast server from a port of its own.
  const std::string brocastAt = "broadcast server 127.0.0.1:";
  const size_t at = devnet.Output().find(brocastAt);
  ASSERT_NE(at, std::string::npos) << devnet.Output();
  const std::string brocastPort = std::to_string(std::atoi(devnet.Output().c_str() + at + brocastAt.size()));
  const std::string ownPort = std::to_string(testsupport::FreePort(SOCK_DGRAM));
  fs::create_directories(user_ / "config/vorn");
  std::ofstream(user_ / "config/vorn/registry.ini")
      << "[VornBrocast]\nServerPort=" << brocastPort << "\nLocalPort=" << ownPort << "\nPeerPort=" << ownPort << "\n";

  auto vorn = StartVorn("", VORN_SERVICE);
  const std::string online = GBK("状态: 联机");
  EXPECT_TRUE(vorn->WaitForOutput(online, 3 * kDeadlineMs)) << vorn->Output();
  // The first log-in started the broadcasts: the library logged in to the broadcast server.
  EXPECT_TRUE(devnet.WaitForOutput("log-in of user 10001", kDeadlineMs)) << devnet.Output();
  EXPECT_NE(vorn->Output().find("Vorn: main window painted"), std::string::npos);
  EXPECT_NE(FindServiceProcessId(VORN_SERVICE, home_.path()), 0) << "the service of this program folder runs";
  if (const std::optional<Window> window = WindowOf(*vorn, "OrvikVorn")) x_.SendCloseRequest(*window);
  EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 0) << vorn->Output();
  EXPECT_TRUE(
      testsupport::WaitUntil([&] { return FindServiceProcessId(VORN_SERVICE, home_.path()) == 0; }, kDeadlineMs))
      << "the close path stops the service";
  if (const int left = FindServiceProcessId(VORN_SERVICE, home_.path())) KillProcessById(left);
  ::kill(devnet.Pid(), SIGTERM);
  EXPECT_TRUE(devnet.WaitForExit(kDeadlineMs).has_value());
}

TEST_F(VornProgramTest, AMissingSkinPictureIsToldAndEndsTheProgramWithCodeOne) {
  // A sea skin without "frame\back.bmp".
  const fs::path sea = fs::path(kBin) / "skin/sea";
  fs::create_directories(home_ / "skin/sea/frame");
  for (const auto& entry : fs::directory_iterator(sea)) {
    if (entry.path().filename() != "frame")
      fs::create_directory_symlink(entry.path(), home_ / "skin/sea" / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(sea / "frame")) {
    if (entry.path().filename() != "back.bmp")
      fs::create_symlink(entry.path(), home_ / "skin/sea/frame" / entry.path().filename());
  }
  ChooseSkin("sea");
  auto vorn = StartVorn();
  // The message box, titled with the program's name, waits for its OK.
  const std::optional<Window> box = WindowOf(*vorn, "Vorn");
  ASSERT_TRUE(box) << vorn->Output();
  EXPECT_FALSE(vorn->WaitForExit(0).has_value());
  ASSERT_TRUE(Type(*box, "Return"));
  EXPECT_EQ(vorn->WaitForExit(kDeadlineMs), 1) << vorn->Output();
  EXPECT_EQ(vorn->Output().find("main window painted"), std::string::npos);
}

}  // namespace

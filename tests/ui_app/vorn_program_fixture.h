#pragma once
// What the tests of the program Vorn as a process share: a program folder of the test's own for a
// user who logs in by himself, the user's configuration and applications folders of its own, and
// the program started from the build's bin/ (its install folder) under the display, with its
// windows found and typed into through X. Every process of the program (its web engine's, a
// service it started) carries a marker: those folders go once all of them have ended.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/desktop_process.h"
#include "tests/support/display_required.h"
#include "tests/support/free_port.h"
#include "tests/support/process_scan.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_suppressions.h"
#include "tests/support/wait_until.h"
#include "tests/support/x11_windows.h"
#include "ui/core/skin_colors.h"
#include "ui/core/ui_settings.h"

namespace programtest {

namespace fs = std::filesystem;

// The program's start, its close and the other events of these tests are waited for as long as
// any event of the suite: the bound only ends a test whose event never comes (on a busy machine
// the program took over 30 s to paint its main window).
inline constexpr int kDeadlineMs = testsupport::kWaitBoundMs;
inline const std::string kBin = VORN_PROGRAM_DIR;

class VornProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    VORN_REQUIRE_DISPLAY(display && *display, "no display is set");
    ASSERT_TRUE(x_.Ok());
    // A user who logs in by himself and has a share root, so no start-up gate waits for input.
    // The program finds its libraries, skins and icons where the build put them.
    fs::create_directories(home_ / "share");
    fs::create_directories(home_ / "Doc");  // for the settings the tests write
    std::ofstream(home_ / "config.xml") << "<UID>10001</UID><PubRoot>" << (home_ / "share") << "</PubRoot>";
    std::ofstream(user_ / "leaks.supp") << testsupport::kToolkitLeakSuppressions;
    std::ofstream(user_ / "races.supp") << testsupport::kToolkitRaceSuppressions;
  }

  // The web engine's processes end a moment after the program and may still write the storage of
  // the pages it showed into the user's data folder, which would come back in the run's temporary
  // folder once removed: the test ends when every process of the program has. After a failure the
  // reaper ends them at once.
  void TearDown() override {
    if (!HasFailure()) {
      EXPECT_EQ(testsupport::WaitForMarkedProcessesToEnd(marker_), "");
    }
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
    return std::make_unique<testsupport::DesktopProcess>(argv, ProgramEnvironment(home_.path(), service));
  }

  // The program started as StartVorn starts it, but from workingFolder with the program folder
  // named home there (as a user may type it: relative, with "//" or "/./", through a link).
  std::unique_ptr<testsupport::DesktopProcess> StartVornNamingHome(const std::string& workingFolder,
                                                                   const std::string& home, const std::string& link,
                                                                   const std::string& service = "/bin/true") {
    std::vector<std::string> argv{VORN_PROGRAM};
    if (!link.empty()) argv.push_back(link);
    return std::make_unique<testsupport::DesktopProcess>(argv, ProgramEnvironment(home, service), workingFolder);
  }

  // The environment of the program for the program folder home, starting the service program
  // service. The user's configuration, applications and runtime folders (the instance socket) are
  // the test's own.
  std::vector<std::string> ProgramEnvironment(const std::string& home, const std::string& service) {
    return {marker_,
            "VORN_HOME=" + home,
            "VORN_DEBUG=1",
            "NO_AT_BRIDGE=1",
            "VORN_SERVICE_PROGRAM=" + service,
            "XDG_CONFIG_HOME=" + (user_ / "config"),
            "XDG_DATA_HOME=" + (user_ / "data"),
            "XDG_RUNTIME_DIR=" + (user_ / "run"),
            WithSuppressions("LSAN_OPTIONS", user_ / "leaks.supp"),
            WithSuppressions("TSAN_OPTIONS", user_ / "races.supp"),
            home_env_};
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
    return Xdotool({"windowfocus", "--sync", std::to_string(window), "key", "--clearmodifiers", keys});
  }

  // A click of the first button at that point of the window, through the X test extension.
  static bool Click(Window window, int x, int y) {
    return Xdotool(
        {"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y), "click", "1"});
  }

  // Runs xdotool with these arguments; true when it ended with 0.
  static bool Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/usr/bin/xdotool");
    testsupport::DesktopProcess xdotool(arguments, {});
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
  // Declared after the folders, so that what is left of the program's processes has ended before
  // they go.
  const std::string marker_ = testsupport::ProcessMarker();
  testsupport::MarkedProcessesReaper reaper_{marker_};
  // The user's home folder the program sees: this process's unless a test names another.
  std::string home_env_ = std::string("HOME=") + (std::getenv("HOME") ? std::getenv("HOME") : "/");
  testsupport::XConnection x_;
  SkinColors colors_{kBin};  // the built colour file's tables
};

}  // namespace programtest

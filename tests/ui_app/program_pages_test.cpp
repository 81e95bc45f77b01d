// The program Vorn as a process on a display without a compositing manager (the test's Xvfb), in
// the environment a user starts it in (the browser engine's compositing left to its default):
// its web pages are drawn again where a menu covered them once the menu is gone.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The program's headers before Xlib's, whose macros (None, ...) would clash with them.
#include "common/gbk_text.h"
#include "ui/core/pixel_rect.h"

#include "tests/support/display_required.h"
#include "tests/support/desktop_process.h"
#include "tests/support/process_scan.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_suppressions.h"
#include "tests/support/wait_until.h"
#include "tests/support/x11_windows.h"

namespace {

namespace fs = std::filesystem;

// The program's start, its close and xdotool's runs are waited for as long as any event of the
// suite: the bound only ends a test whose event never comes. On a busy machine the program took
// over 30 s to paint its main window (the toolkit, the start picture, the web engine starting
// beside other tests' programs), which a bound of 30 s failed.
constexpr int kDeadlineMs = testsupport::kWaitBoundMs;

// NAME=value: the sanitizer options of this process with the program's suppressions added.
std::string WithSuppressions(const char* name, const std::string& file) {
  const char* options = std::getenv(name);
  return std::string(name) + "=" + (options ? std::string(options) + " " : "") + "suppressions=" + file;
}

// Where the program's debug output last told a place ("<what> at x,y"), else nothing.
std::optional<PixelPoint> PlaceTold(const testsupport::DesktopProcess& vorn, const std::string& what) {
  const std::string& output = vorn.Output();
  const size_t at = output.rfind(what + " at ");
  PixelPoint place;
  if (at == std::string::npos || std::sscanf(output.c_str() + at + what.size() + 4, "%d,%d", &place.x, &place.y) != 2) {
    return std::nullopt;
  }
  return place;
}

// The window's top left corner on the screen.
PixelPoint ScreenOrigin(const testsupport::XConnection& x, Window window) {
  int left = 0;
  int top = 0;
  Window child = 0;
  XTranslateCoordinates(x.display(), window, DefaultRootWindow(x.display()), 0, 0, &left, &top, &child);
  return {left, top};
}

TEST(ProgramPagesTest, APageIsDrawnAgainWhereAClosedMenuCoveredIt) {
  const char* display = std::getenv("DISPLAY");
  VORN_REQUIRE_DISPLAY(display && *display, "no display is set");
  testsupport::XConnection x;
  ASSERT_TRUE(x.Ok());
  // A user who needs no start-up dialog; the service is a stand-in that ends at once.
  testsupport::TempDir home;
  testsupport::TempDir user;
  fs::create_directories(home / "share");
  fs::create_directories(home / "Doc");
  std::ofstream(home / "config.xml") << "<UID>10001</UID><PubRoot>" << (home / "share") << "</PubRoot>";
  std::ofstream(user / "leaks.supp") << testsupport::kToolkitLeakSuppressions;
  std::ofstream(user / "races.supp") << testsupport::kToolkitRaceSuppressions;
  // Every process of the program carries the marker, the web engine's among them: they write into
  // the user folders above until they end, which may be after the program has ended.
  const std::string marker = testsupport::ProcessMarker();
  testsupport::MarkedProcessesReaper reaper(marker);
  testsupport::DesktopProcess vorn(
      {VORN_PROGRAM},
      {marker, "VORN_HOME=" + home.path(), "VORN_DEBUG=1", "NO_AT_BRIDGE=1", "VORN_SERVICE_PROGRAM=/bin/true",
       "XDG_CONFIG_HOME=" + (user / "config"), "XDG_DATA_HOME=" + (user / "data"), "XDG_RUNTIME_DIR=" + (user / "run"),
       "WEBKIT_DISABLE_COMPOSITING_MODE", WithSuppressions("LSAN_OPTIONS", user / "leaks.supp"),
       WithSuppressions("TSAN_OPTIONS", user / "races.supp")});
  ASSERT_TRUE(vorn.WaitForOutput("Vorn: main window painted", kDeadlineMs)) << vorn.Output();
  std::optional<Window> window;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    const std::vector<Window> found = x.WindowsOf(vorn.Pid(), "OrvikVorn");
    if (!found.empty()) window = found.front();
    return window.has_value();
  }));

  // The home page (its local stand-in: the network is not there) is white below its title.
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    vorn.ReadMore(100);
    return vorn.Output().find("Vorn: page failed") != std::string::npos &&
           x.PixelAt(*window, x.Width(*window) / 2, x.Height(*window) / 2) == 0xFFFFFFu;
  })) << vorn.Output();

  // The content menu drops over the page's left part; Escape closes it.
  const std::optional<PixelPoint> button = PlaceTold(vorn, "bar button \"" + GBK("内容") + "\"");
  ASSERT_TRUE(button) << vorn.Output();
  testsupport::DesktopProcess open({"/usr/bin/xdotool", "mousemove", "--window", std::to_string(*window),
                                    std::to_string(button->x), std::to_string(button->y), "click", "1"},
                                   {});
  ASSERT_EQ(open.WaitForExit(kDeadlineMs), 0) << open.Output();
  std::optional<PixelPoint> item;
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    vorn.ReadMore(100);
    item = PlaceTold(vorn, "menu item \"" + GBK("大学课程在线") + "\"");
    return item.has_value();
  })) << vorn.Output();
  // A point of the item's row over the page (a row's place is told 30 pixels into it, on the
  // screen), in the window.
  const PixelPoint origin = ScreenOrigin(x, *window);
  const int probeX = item->x + 70 - origin.x;
  const int probeY = item->y - origin.y;
  const auto shown = [&] { return x.PixelAt(*window, probeX, probeY); };
  ASSERT_TRUE(testsupport::WaitUntil([&] { return shown() != 0xFFFFFFu; })) << "the menu covers the page";
  testsupport::DesktopProcess close({"/usr/bin/xdotool", "key", "Escape"}, {});
  ASSERT_EQ(close.WaitForExit(kDeadlineMs), 0) << close.Output();

  EXPECT_TRUE(testsupport::WaitUntil([&] { return shown() == 0xFFFFFFu; }))
      << "the page is not drawn again: " << std::hex << shown().value_or(0);

  x.SendCloseRequest(*window);
  EXPECT_EQ(vorn.WaitForExit(kDeadlineMs), 0) << vorn.Output();
  // The web engine's processes end a moment after the program and may still write the storage of
  // the pages it showed into its data folder: the folders go once they have ended, or they would
  // come back in the run's temporary folder.
  EXPECT_EQ(testsupport::WaitForMarkedProcessesToEnd(marker), "");
}

}  // namespace

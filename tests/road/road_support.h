#pragma once
// What the road's tests share: a virtual screen of their own, wide enough for alice's and bob's
// main windows side by side; the programs as scripts/run.sh lays them out (testsupport::RunLayout);
// real input through xdotool (the X test extension: the programs get the same events as from a
// mouse and a keyboard); and pictures of the whole screen, kept in build/road/ for looking at.

#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The program's layout rules before Xlib's headers, whose macros (None, ...) would clash with them.
#include "tests/support/top_pane_places.h"
#include "ui/views/core/menu_bar_model.h"

#include "common/gbk_text.h"
#include "tests/support/desktop_process.h"
#include "tests/support/process_scan.h"
#include "tests/support/run_layout.h"
#include "tests/support/virtual_display.h"
#include "tests/support/wait_until.h"
#include "tests/support/x11_windows.h"
#include "tests/ui_skin/test_bitmaps.h"

namespace road {

// The programs' starts, log-ins and ends, their windows and xdotool's runs are waited for as long
// as any event of the suite: the bound only ends a test whose event never comes.
constexpr int kDeadlineMs = testsupport::kWaitBoundMs;
constexpr int kScreenWidth = 2560;
constexpr int kScreenHeight = 1024;

// An Xvfb of kScreenWidth x kScreenHeight on a display number of its own
// (tests/support/virtual_display.h); the test process and everything it starts afterwards draw
// there (DISPLAY is set in this process).
class RoadScreen {
 public:
  RoadScreen() {
    if (!server_.Ok()) return;
    const char* before = std::getenv("DISPLAY");
    if (before) previous_ = before;
    ::setenv("DISPLAY", (":" + server_.Number()).c_str(), 1);
  }
  ~RoadScreen() {
    if (!server_.Ok()) return;
    if (previous_.empty())
      ::unsetenv("DISPLAY");
    else
      ::setenv("DISPLAY", previous_.c_str(), 1);
  }
  RoadScreen(const RoadScreen&) = delete;
  RoadScreen& operator=(const RoadScreen&) = delete;

  bool Ok() const { return server_.Ok(); }
  std::string Output() const { return server_.Output(); }

 private:
  testsupport::VirtualDisplay server_{kScreenWidth, kScreenHeight, kDeadlineMs};
  std::string previous_;
};

// Writes the 24-bit pixels (0xRRGGBB, rows top down) as a PNG file; false when it could not.
inline bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
      raw.push_back(static_cast<unsigned char>(pixel >> 16));
      raw.push_back(static_cast<unsigned char>(pixel >> 8));
      raw.push_back(static_cast<unsigned char>(pixel));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
  packed.resize(packedSize);

  std::string file("\x89PNG\r\n\x1a\n", 8);
  const auto put32 = [](std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
  };
  const auto chunk = [&](const char* type, const std::string& data) {
    put32(file, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    file += typed;
    put32(file, static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
  };
  std::string header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  chunk("IHDR", header);
  chunk("IDAT", std::string(packed.begin(), packed.end()));
  chunk("IEND", {});

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  return std::fclose(out) == 0 && written;
}

// The top pane of a main window `width` pixels wide in a skin of the build, laid out by the
// program's own rules.
inline TopPaneLayout TopPaneOf(int width, const std::string& skin = "sea") {
  return testsupport::TopPaneOf(VORN_PROGRAM_DIR, width, skin);
}
using testsupport::MiddleOf;

// The base of a road test: its own screen, the run command's layout, the X connection, input and
// pictures.
class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_.Ok()) << "Xvfb did not start:\n" << screen_.Output();
    x_ = std::make_unique<testsupport::XConnection>();
    ASSERT_TRUE(x_->Ok());
    run_ = std::make_unique<testsupport::RunLayout>(VORN_PROGRAM_DIR, VORN_SOURCE_DIR);
  }

  void TearDown() override {
    if (run_) run_->Stop();
  }

  // The top-level window of that title of the program, once it is on the screen.
  std::optional<Window> WindowOf(const testsupport::DesktopProcess& program, const std::string& title,
                                 int timeoutMs = kDeadlineMs) {
    std::optional<Window> window;
    testsupport::WaitUntil(
        [&] {
          const auto found = x_->WindowsOf(program.Pid(), title);
          if (!found.empty()) window = found.front();
          return window.has_value();
        },
        timeoutMs);
    return window;
  }

  // Runs xdotool with these arguments; true when it ended with 0.
  static bool Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/usr/bin/xdotool");
    testsupport::DesktopProcess xdotool(arguments, {});
    return xdotool.WaitForExit(kDeadlineMs) == 0;
  }

  // Raises the window, moves the pointer to (x, y) of it and clicks the button (1 left, 3 right)
  // once or twice.
  static bool Click(Window window, int x, int y, int button = 1, int clicks = 1) {
    const std::string id = std::to_string(window);
    return Xdotool({"windowraise", id, "mousemove", "--window", id, std::to_string(x), std::to_string(y), "click",
                    "--repeat", std::to_string(clicks), std::to_string(button)});
  }

  // Waits until the program's output holds the text after its first `from` bytes; false when the
  // program ends or the time runs out first.
  static bool WaitForOutputAfter(testsupport::DesktopProcess& program, const std::string& text, size_t from,
                                 int timeoutMs = kDeadlineMs) {
    return testsupport::WaitUntil(
        [&] {
          if (program.Output().find(text, from) != std::string::npos) return true;
          program.ReadMore(100);
          return program.Output().find(text, from) != std::string::npos;
        },
        timeoutMs);
  }

  // Where the program tells (its VORN_DEBUG lines "Vorn: <kind> "<text>" at <x>,<y>") a row, line,
  // button or menu item a user sees stands: in its top-level window, or on the screen for a menu.
  struct ShownPlace {
    int x = 0;
    int y = 0;
    bool onScreen = false;
  };
  // The last place told for that text (GBK) after the first `from` bytes of the output, once one is.
  static std::optional<ShownPlace> Shown(testsupport::DesktopProcess& program, const std::string& kind,
                                         const std::string& text, size_t from = 0, int timeoutMs = kDeadlineMs) {
    const std::string line = "Vorn: " + kind + " \"" + text + "\" at ";
    if (!WaitForOutputAfter(program, line, from, timeoutMs)) return std::nullopt;
    const std::string& output = program.Output();
    const size_t at = output.rfind(line) + line.size();
    ShownPlace place;
    if (std::sscanf(output.c_str() + at, "%d,%d", &place.x, &place.y) != 2) return std::nullopt;
    place.onScreen = output.compare(output.find_first_of(" \n", at), 15, " of the screen\n") == 0;
    return place;
  }

  // The last place told of a list row with a cell of that text (GBK) after the first `from` bytes
  // of the output, once one is (a row is told as "|cell|cell|...|").
  static std::optional<ShownPlace> ShownRow(testsupport::DesktopProcess& program, const std::string& cell,
                                            size_t from = 0, int timeoutMs = kDeadlineMs) {
    const std::string start = "Vorn: list row \"";
    std::optional<ShownPlace> place;
    testsupport::WaitUntil(
        [&] {
          program.ReadMore(100);
          const std::string& output = program.Output();
          for (size_t at = output.find(start, from); at != std::string::npos; at = output.find(start, at + 1)) {
            const size_t end = output.find('\n', at);
            if (end == std::string::npos) break;
            const std::string line = output.substr(at, end - at);
            const size_t where = line.rfind("\" at ");
            ShownPlace found;
            if (where == std::string::npos || line.substr(0, where).find("|" + cell + "|") == std::string::npos ||
                std::sscanf(line.c_str() + where + 5, "%d,%d", &found.x, &found.y) != 2)
              continue;
            place = found;
          }
          return place.has_value();
        },
        timeoutMs);
    return place;
  }

  // Clicks the button (1 left, 3 right) once or twice at the place, in the window it was told of.
  static bool ClickAt(Window window, const ShownPlace& place, int button = 1, int clicks = 1) {
    if (!place.onScreen) return Click(window, place.x, place.y, button, clicks);
    return Xdotool({"mousemove", std::to_string(place.x), std::to_string(place.y), "click", "--repeat",
                    std::to_string(clicks), std::to_string(button)});
  }

  // Chooses the item of the menu that opened after the first `from` bytes of the program's output,
  // once the menu shows it: the pointer on it, then a click.
  static bool ChooseMenuItem(testsupport::DesktopProcess& program, const std::string& text, size_t from) {
    const std::optional<ShownPlace> item = Shown(program, "menu item", text, from);
    return item && ClickAt(0, *item);
  }

  // Gives the window the keyboard and presses the keys (xdotool's names: "Return", "ctrl+a",
  // "Tab Tab space").
  static bool Keys(Window window, const std::string& keys) {
    return Xdotool(KeyArguments({"windowfocus", "--sync", std::to_string(window), "key", "--clearmodifiers"}, keys));
  }

  // The xdotool arguments with each key of the sequence ("ctrl+a BackSpace") after them as an
  // argument of its own, as xdotool takes them.
  static std::vector<std::string> KeyArguments(std::vector<std::string> arguments, const std::string& keys) {
    for (size_t start = 0; start < keys.size();) {
      const size_t end = std::min(keys.find(' ', start), keys.size());
      if (end > start) arguments.push_back(keys.substr(start, end - start));
      start = end + 1;
    }
    return arguments;
  }

  // Types the text (UTF-8) into the window that has the keyboard.
  static bool Type(const std::string& text) { return Xdotool({"type", "--delay", "20", text}); }

  // Moves the window so that its top left corner stands at (x, y) of the screen, as a user drags
  // it there.
  static bool Move(Window window, int x, int y) {
    return Xdotool({"windowmove", "--sync", std::to_string(window), std::to_string(x), std::to_string(y)});
  }

  // Gives the window that size, as a user drags its edge.
  static bool Resize(Window window, int width, int height) {
    return Xdotool({"windowsize", "--sync", std::to_string(window), std::to_string(width), std::to_string(height)});
  }

  // Puts alice's window on the left half of the screen and bob's on the right, each as high as the
  // screen.
  bool SideBySide(Window alice, Window bob) {
    return Resize(alice, kScreenWidth / 2, kScreenHeight) && Move(alice, 0, 0) &&
           Resize(bob, kScreenWidth / 2, kScreenHeight) && Move(bob, kScreenWidth / 2, 0);
  }

  // The screen's pixels (0xRRGGBB, rows top down); empty when they could not be read.
  std::vector<uint32_t> ScreenPixels() const {
    Display* display = x_->display();
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), 0, 0, kScreenWidth, kScreenHeight, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        uint32_t pixel = 0;
        if (image->bits_per_pixel == 32)  // Xvfb's depth 24: one 32-bit word a pixel
          std::memcpy(&pixel, image->data + static_cast<size_t>(y) * image->bytes_per_line + 4 * x, 4);
        else
          pixel = static_cast<uint32_t>(XGetPixel(image, x, y));
        pixels[static_cast<size_t>(y) * kScreenWidth + x] = pixel & 0xFFFFFF;
      }
    }
    XDestroyImage(image);
    return pixels;
  }

  // A picture of the whole screen as build/road/<name>.png, taken once the screen has settled:
  // two reads of it in a row are the same (the programs have drawn what the last step changed).
  bool Picture(const std::string& name) const {
    std::error_code error;
    std::filesystem::create_directories(VORN_ROAD_PICTURES, error);
    std::vector<uint32_t> pixels = ScreenPixels();
    testsupport::WaitUntil(
        [&] {
          std::vector<uint32_t> next = ScreenPixels();
          const bool settled = next == pixels;
          pixels = std::move(next);
          return settled;
        },
        10000);
    if (pixels.empty()) return false;
    return WritePng(std::string(VORN_ROAD_PICTURES) + "/" + name + ".png", kScreenWidth, kScreenHeight, pixels);
  }

  // The local network, both services and both desktop programs as the run command starts them,
  // each logged in and showing its user online, their main windows side by side; nothing (and
  // why) when one of them did not come. beforeThePrograms runs once the services run, before the
  // programs start (to put settings into their program folders).
  struct BothPrograms {
    testsupport::DesktopProcess& alice;
    testsupport::DesktopProcess& bob;
    Window aliceWindow;
    Window bobWindow;
  };
  std::optional<BothPrograms> StartBothSideBySide(std::string& why,
                                                  const std::function<void()>& beforeThePrograms = {}) {
    if (!run_->StartNetworkAndServices(why)) return std::nullopt;
    if (beforeThePrograms) beforeThePrograms();
    testsupport::DesktopProcess& alice = run_->StartDesktop();
    testsupport::DesktopProcess& bob = run_->StartBobDesktop();
    for (const auto& [program, online] : {std::pair{&alice, GBK("Vorn: status 10001(alice),  状态: 联机")},
                                          std::pair{&bob, GBK("Vorn: status 10002(bob),  状态: 联机")}}) {
      if (!program->WaitForOutput(online, kDeadlineMs)) {
        why = "not online:\n" + program->Output();
        return std::nullopt;
      }
    }
    const std::optional<Window> aliceWindow = WindowOf(alice, "OrvikVorn");
    const std::optional<Window> bobWindow = WindowOf(bob, "OrvikVorn");
    if (!aliceWindow || !bobWindow || !SideBySide(*aliceWindow, *bobWindow)) {
      why = "the main windows are not side by side";
      return std::nullopt;
    }
    return BothPrograms{alice, bob, *aliceWindow, *bobWindow};
  }

  // Closes both main windows as a window manager asks them to; each program ends with code 0, the
  // run's stop ends the rest, and nothing of the layout is left running.
  void CloseBothLeavingNothing(const BothPrograms& both) {
    for (const auto& [program, window] :
         {std::pair{&both.alice, both.aliceWindow}, std::pair{&both.bob, both.bobWindow}}) {
      x_->SendCloseRequest(window);
      EXPECT_EQ(program->WaitForExit(kDeadlineMs), 0) << program->Output();
    }
    EXPECT_TRUE(run_->Stop());
    EXPECT_EQ(LeftRunning(), "");
  }

  // Where the program last told (its "bar button" lines) that the main window's menu bar shows
  // the button of that id (kBarOperate, kBarUpload, ...), once it has told it.
  static std::optional<ShownPlace> BarButton(testsupport::DesktopProcess& program, int id) {
    for (const MenuBarButton& button : MenuBarButtons())
      if (button.id == id) return Shown(program, "bar button", button.caption);
    return std::nullopt;
  }

  // Opens the menu of a button of the main window's menu bar with a click where the button
  // stands, then presses the keys in it ("Down Down Return"; the open menu holds the keyboard).
  static bool MenuCommand(testsupport::DesktopProcess& program, Window window, int button, const std::string& keys) {
    const std::optional<ShownPlace> place = BarButton(program, button);
    return place && ClickAt(window, *place) &&
           Xdotool(KeyArguments({"key", "--clearmodifiers", "--delay", "50"}, keys));
  }

  // Waits until every process of the layout has ended; their descriptions when some have not.
  std::string LeftRunning() { return testsupport::WaitForMarkedProcessesToEnd(run_->Marker()); }

  RoadScreen screen_;
  std::unique_ptr<testsupport::XConnection> x_;
  std::unique_ptr<testsupport::RunLayout> run_;
};

}  // namespace road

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
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The program's layout rules before Xlib's headers, whose macros (None, ...) would clash with them.
#include "tests/support/top_pane_places.h"

#include "common/gbk_text.h"
#include "tests/support/desktop_process.h"
#include "tests/support/process_scan.h"
#include "tests/support/run_layout.h"
#include "tests/support/wait_until.h"
#include "tests/support/x11_windows.h"

namespace road {

constexpr int kDeadlineMs = 30000;
constexpr int kScreenWidth = 2560;
constexpr int kScreenHeight = 1024;

// An Xvfb of kScreenWidth x kScreenHeight on a display number the server picks (-displayfd); the
// test process and everything it starts afterwards draw there (DISPLAY is set in this process).
class RoadScreen {
 public:
  RoadScreen()
      : server_({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0",
                 std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten", "tcp"},
                {}) {
    testsupport::WaitUntil(
        [&] {
          server_.ReadMore(100);
          number_ = DisplayNumber(server_.Output());
          return !number_.empty();
        },
        kDeadlineMs);
    if (number_.empty()) return;
    const char* before = std::getenv("DISPLAY");
    if (before) previous_ = before;
    ::setenv("DISPLAY", (":" + number_).c_str(), 1);
  }
  ~RoadScreen() {
    if (number_.empty()) return;
    if (previous_.empty())
      ::unsetenv("DISPLAY");
    else
      ::setenv("DISPLAY", previous_.c_str(), 1);
  }
  RoadScreen(const RoadScreen&) = delete;
  RoadScreen& operator=(const RoadScreen&) = delete;

  bool Ok() const { return !number_.empty(); }
  const std::string& Output() const { return server_.Output(); }

 private:
  // The first line of the server's output that is a number alone (-displayfd writes it there;
  // its warnings share the pipe).
  static std::string DisplayNumber(const std::string& output) {
    size_t start = 0;
    for (size_t end = output.find('\n'); end != std::string::npos; start = end + 1, end = output.find('\n', start)) {
      const std::string line = output.substr(start, end - start);
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
    }
    return {};
  }

  testsupport::DesktopProcess server_;
  std::string number_;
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

// The top pane of a main window width pixels wide in a skin of the build (client pixels).
inline TopPaneLayout TopPaneOf(int width, const std::string& skin) {
  return testsupport::TopPaneOf(VORN_PROGRAM_DIR, width, skin);
}
using testsupport::MiddleOf;

// Waits until the program has written text at or after byte from of its output; where it starts,
// npos when it did not come in time.
inline size_t WaitForOutputAfter(testsupport::DesktopProcess& program, const std::string& text, size_t from,
                                 int timeoutMs = kDeadlineMs) {
  size_t at = std::string::npos;
  testsupport::WaitUntil(
      [&] {
        program.ReadMore(100);
        at = program.Output().find(text, from);
        return at != std::string::npos;
      },
      timeoutMs);
  return at;
}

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

  // Both desktop programs started as the run command starts them (once the services run), each
  // logged in and showing its user online, their main windows side by side: alice_, bob_,
  // aliceWindow_ and bobWindow_. A failure tells the step that did not come.
  ::testing::AssertionResult StartBothSideBySide() {
    alice_ = &run_->StartDesktop();
    bob_ = &run_->StartBobDesktop();
    if (!alice_->WaitForOutput(GBK("Vorn: status 10001(alice),  状态: 联机"), 3 * kDeadlineMs))
      return ::testing::AssertionFailure() << "alice is not online:\n" << alice_->Output();
    if (!bob_->WaitForOutput(GBK("Vorn: status 10002(bob),  状态: 联机"), 3 * kDeadlineMs))
      return ::testing::AssertionFailure() << "bob is not online:\n" << bob_->Output();
    const std::optional<Window> aliceWindow = WindowOf(*alice_, "OrvikVorn");
    const std::optional<Window> bobWindow = WindowOf(*bob_, "OrvikVorn");
    if (!aliceWindow || !bobWindow) return ::testing::AssertionFailure() << "a main window is not on the screen";
    aliceWindow_ = *aliceWindow;
    bobWindow_ = *bobWindow;
    if (!SideBySide(aliceWindow_, bobWindow_)) return ::testing::AssertionFailure() << "the windows did not move";
    return ::testing::AssertionSuccess();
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

  // Gives the window the keyboard and presses the keys (xdotool's names: "Return", "ctrl+a",
  // "Tab Tab space").
  static bool Keys(Window window, const std::string& keys) {
    std::vector<std::string> arguments{"windowfocus", "--sync", std::to_string(window), "key", "--clearmodifiers"};
    // xdotool takes each key as an argument of its own.
    for (size_t start = 0; start < keys.size();) {
      const size_t end = std::min(keys.find(' ', start), keys.size());
      if (end > start) arguments.push_back(keys.substr(start, end - start));
      start = end + 1;
    }
    return Xdotool(arguments);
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

  // Waits until every process of the layout has ended; their descriptions when some have not.
  std::string LeftRunning() {
    std::vector<int> left;
    testsupport::WaitUntil([&] {
      left = run_->Leftovers();
      return left.empty();
    });
    return left.empty() ? std::string() : testsupport::DescribeProcesses(left);
  }

  RoadScreen screen_;
  std::unique_ptr<testsupport::XConnection> x_;
  std::unique_ptr<testsupport::RunLayout> run_;
  // After StartBothSideBySide: the two desktop programs and their main windows.
  testsupport::DesktopProcess* alice_ = nullptr;
  testsupport::DesktopProcess* bob_ = nullptr;
  Window aliceWindow_ = 0;
  Window bobWindow_ = 0;
};

}  // namespace road

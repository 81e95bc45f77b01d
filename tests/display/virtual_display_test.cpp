// The virtual displays that the tests, the benchmarks and the test command start outlive what hung
// a window test for good: their last client leaving after their socket file was removed (another
// server of the same number in another network namespace ended). Once stopped, they leave neither
// lock nor socket file behind.

#include "tests/support/virtual_display.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/desktop_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDeadlineMs = 30000;

std::string SocketFile(const std::string& number) { return "/tmp/.X11-unix/X" + number; }
std::string LockFile(const std::string& number) { return "/tmp/.X" + number + "-lock"; }

// The server's only client removes its socket file and leaves; a new client is still answered.
void ExpectToOutliveItsLastClientWithoutItsSocketFile(const std::string& number) {
  {
    const testsupport::XProbeConnection last(":" + number, kDeadlineMs);
    ASSERT_TRUE(last.Answered());
    ASSERT_TRUE(fs::remove(SocketFile(number)));
  }
  EXPECT_TRUE(testsupport::XServerAnswers(":" + number, kDeadlineMs)) << "display :" << number;
}

TEST(VirtualDisplay, OutlivesItsLastClientWithoutItsSocketFileAndLeavesNothingWhenStopped) {
  std::string number;
  {
    const testsupport::VirtualDisplay display(640, 480);
    ASSERT_TRUE(display.Ok()) << display.Output();
    number = display.Number();
    EXPECT_GE(std::stoi(number), testsupport::VirtualDisplay::kFirstNumber);
    ExpectToOutliveItsLastClientWithoutItsSocketFile(number);
  }
  EXPECT_FALSE(fs::exists(LockFile(number)));
  EXPECT_FALSE(fs::exists(SocketFile(number)));
}

// The display of scripts/virtual_display.sh, as the test command and the screenshots start it.
TEST(VirtualDisplay, TheScriptsDisplayOutlivesItsLastClientWithoutItsSocketFileAndLeavesNothing) {
  const testsupport::TempDir dir;
  const std::string hold = dir / "hold";
  ASSERT_EQ(::mkfifo(hold.c_str(), 0600), 0);
  // The script starts the display, tells its number and holds it until the fifo is opened and
  // closed; its exit stops the display.
  testsupport::DesktopProcess script(
      {"/bin/bash", "-c", "source \"$0\" && start_virtual_display && echo \"display=$DISPLAY;\" && cat \"$1\"",
       VORN_SOURCE_DIR "/scripts/virtual_display.sh", hold},
      {"DISPLAY"});
  ASSERT_TRUE(script.WaitForOutput(";", kDeadlineMs)) << script.Output();
  const size_t at = script.Output().find("display=:");
  ASSERT_NE(at, std::string::npos) << script.Output();
  const std::string number = script.Output().substr(at + 9, script.Output().find(';', at) - at - 9);
  EXPECT_GE(std::stoi(number), testsupport::VirtualDisplay::kFirstNumber);
  ExpectToOutliveItsLastClientWithoutItsSocketFile(number);

  std::ofstream(hold).close();
  EXPECT_EQ(script.WaitForExit(kDeadlineMs), 0) << script.Output();
  EXPECT_FALSE(fs::exists(LockFile(number)));
  EXPECT_FALSE(fs::exists(SocketFile(number)));
}

}  // namespace

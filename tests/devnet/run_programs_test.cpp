// The run command (scripts/run_programs.sh), here without a display and on ports the system picks:
// each service appends its output to its folder's VornSvr.log itself and moves the file aside past
// its bound, and the terminal still shows what a user reads of it, followed across the move. The
// run's stop ends everything, the followers of the logs too.

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/file_bytes.h"
#include "ui/core/service_program.h"
#include "tests/support/process_scan.h"
#include "tests/support/run_layout.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::ReadBytes;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The processes among pids that hold the file at path open.
std::vector<int> Holding(const std::vector<int>& pids, const std::string& path) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) return {};
  std::vector<int> holding;
  for (const int pid : pids) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      struct stat opened {};
      if (::stat(entry.path().c_str(), &opened) == 0 && opened.st_dev == file.st_dev && opened.st_ino == file.st_ino) {
        holding.push_back(pid);
        break;
      }
    }
  }
  return holding;
}

// Alice's log, which a run before left past the bound, is moved aside as her service starts: the
// lines it writes after that reach the terminal all the same, and bob's too. When her service
// ends, the follower of her log ends with it.
TEST(RunPrograms, TheTerminalFollowsEachServicesLogAcrossItsMoveAndTheStopLeavesNothing) {
  testsupport::RunLayout run(VORN_PROGRAM_DIR, VORN_SOURCE_DIR);
  std::filesystem::create_directories(run.AliceHome());
  std::string earlier;
  while (earlier.size() < 40000) earlier += "a line of an earlier run\n";
  std::ofstream(run.AliceHome() + "/VornSvr.log", std::ios::binary) << earlier;
  run.LimitServiceLogs(32768);
  std::string why;
  ASSERT_TRUE(run.StartRunCommand(why)) << why;

  EXPECT_EQ(ReadBytes(run.AliceHome() + "/VornSvr.log.1"), earlier) << "moved aside whole as the service started";
  const std::string now = ReadBytes(run.AliceHome() + "/VornSvr.log");
  EXPECT_TRUE(Contains(now, "VornSvr started in " + run.AliceHome() + "/")) << now;
  EXPECT_FALSE(Contains(now, "earlier run")) << now;
  testsupport::DesktopProcess& command = run.RunCommand();
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    command.ReadMore(0);
    return Contains(command.Output(), "\nVornSvr started in " + run.AliceHome() + "/") &&
           Contains(command.Output(), "\n[peer] VornSvr started in " + run.BobHome() + "/");
  })) << command.Output();
  EXPECT_FALSE(Contains(command.Output(), "<Cmd>")) << "tagged text stays in the log";

  const int alice = FindServiceProcessId(std::string(VORN_PROGRAM_DIR) + "/VornSvr", run.AliceHome());
  ASSERT_NE(alice, 0);
  ASSERT_EQ(::kill(alice, SIGTERM), 0);
  std::vector<int> holding;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    command.ReadMore(0);
    holding = Holding(run.Leftovers(), run.AliceHome() + "/VornSvr.log");
    return holding.empty();
  })) << testsupport::DescribeProcesses(holding);

  ASSERT_EQ(::kill(command.Pid(), SIGTERM), 0);
  EXPECT_EQ(command.WaitForExit(testsupport::RunLayout::kDeadlineMs), 0) << command.Output();
  EXPECT_EQ(testsupport::WaitForMarkedProcessesToEnd(run.Marker()), "");
}

}  // namespace

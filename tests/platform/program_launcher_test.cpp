/*
 * Checks finding programs on PATH and starting them detached, with small shell scripts in a
 * temporary folder in place of real programs. A started script runs on by itself, so it leaves its
 * results in files or is reported through a callback, and the tests wait for these before they
 * compare anything.
 */
#include "platform/program_launcher.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

void MakeScript(const std::string& path, const std::string& body) {
  // The stream is a temporary and closes at the end of this statement. A script still open for
  // writing could not be executed.
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0755);
}

// Waits for content and not just for the file, because the shell creates an output file before the
// command writes to it. The result of the wait is dropped: after a timeout the caller's comparison
// fails on what was read. This suits files written in one go by a single command.
std::string WaitForFile(const std::string& path) {
  testsupport::WaitUntil([&] { return !testsupport::ReadBytes(path).empty(); });
  return testsupport::ReadBytes(path);
}

TEST(ProgramLauncherTest, FindsProgramsOnPath) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "bin");
  MakeScript(dir / "bin/tool", "exit 0\n");
  std::ofstream(dir / "bin/plain") << "not executable";
  // The first folder on this PATH does not exist, so the search has to go on to the second.
  testsupport::ScopedEnv path("PATH", dir / "empty:" + dir / "bin");
  EXPECT_EQ(platform::FindProgramOnPath("tool"), dir / "bin/tool");
  EXPECT_EQ(platform::FindProgramOnPath("plain"), "");
  EXPECT_EQ(platform::FindProgramOnPath("bin"), "");  // a folder
  EXPECT_EQ(platform::FindProgramOnPath("missing"), "");
  EXPECT_EQ(platform::FindProgramOnPath("bin/tool"), "");
  EXPECT_EQ(platform::FindProgramOnPath(""), "");
}

// Every argument reaches the program as it was given: no shell reads it.
TEST(ProgramLauncherTest, StartsProgramsWithAnArgumentVector) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "bin");
  // Writes the argument count and then each argument on its own line, so an address split in two
  // would show in the first line. The script needs no other program on PATH, as printf is built
  // into the shell.
  MakeScript(dir / "bin/xdg-open", "printf '%s\\n' \"$#\" \"$@\" > '" + dir / "args" + "'\n");
  testsupport::ScopedEnv path("PATH", dir / "bin");

  // A shell would act on the ampersand, semicolon, quotes, backticks and $( ), so the exact text
  // arriving as one argument shows that none read it.
  const std::string address = "http://x.test/?a=1&b=2; touch '" + dir / "owned" + "' `id` $(id)";
  ASSERT_TRUE(platform::OpenWithDesktop(address));
  EXPECT_EQ(WaitForFile(dir / "args"), "1\n" + address + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "owned"));

  EXPECT_FALSE(platform::SpawnDetached({"no-such-program"}));
  EXPECT_FALSE(platform::SpawnDetached({}));

  std::vector<std::string> recorded;
  // The function given here receives the vector, which still has the bare name xdg-open and not
  // the path found on PATH.
  EXPECT_TRUE(platform::OpenWithDesktop("file.txt", [&](const std::vector<std::string>& argv) {
    recorded = argv;
    return true;
  }));
  EXPECT_EQ(recorded, (std::vector<std::string>{"xdg-open", "file.txt"}));
}

// The end of a detached program is told with its status, once; a program that could not start
// tells nothing.
TEST(ProgramLauncherTest, TellsHowADetachedProgramEnded) {
  testsupport::TempDir dir;
  MakeScript(dir / "fails", "exit 4\n");
  std::atomic<int> status{-1};
  std::atomic<int> told{0};
  ASSERT_TRUE(platform::SpawnDetachedWatched({dir / "fails"}, [&](int waitStatus) {
    // Stored before told goes up, so that the wait below, on seeing 1, is followed by a read of
    // the final status.
    status = waitStatus;
    ++told;
  }));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return told.load() == 1; }));
  // The callback gets the raw wait status, not the exit code: on Linux exit 4 arrives as 0x0400,
  // which the macros unpack.
  EXPECT_TRUE(WIFEXITED(status.load()));
  EXPECT_EQ(WEXITSTATUS(status.load()), 4);
  EXPECT_FALSE(platform::SpawnDetachedWatched({dir / "missing"}, [&](int) { ++told; }));
  EXPECT_EQ(told.load(), 1);
}

// A program started with a log file writes its standard output and error at the file's end,
// after what it held, and a new log is the user's alone; a log that cannot be opened starts
// nothing.
TEST(ProgramLauncherTest, AppendsADetachedProgramsOutputToItsLogFile) {
  testsupport::TempDir dir;
  // The file named by the second argument is written last, so once it has content both log lines
  // are in place.
  MakeScript(dir / "talks", "echo \"out $1\"\necho err >&2\necho done > \"$2\"\n");
  std::ofstream(dir / "kept.log") << "earlier\n";
  ASSERT_TRUE(platform::SpawnDetachedLogged({dir / "talks", "one", dir / "done1"}, dir / "kept.log"));
  EXPECT_EQ(WaitForFile(dir / "done1"), "done\n");
  EXPECT_EQ(testsupport::ReadBytes(dir / "kept.log"), "earlier\nout one\nerr\n");

  ASSERT_TRUE(platform::SpawnDetachedLogged({dir / "talks", "two", dir / "done2"}, dir / "new.log"));
  EXPECT_EQ(WaitForFile(dir / "done2"), "done\n");
  EXPECT_EQ(testsupport::ReadBytes(dir / "new.log"), "out two\nerr\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "new.log").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::filesystem::create_directory(dir / "folder.log");
  EXPECT_FALSE(platform::SpawnDetachedLogged({dir / "talks", "three", dir / "done3"}, dir / "folder.log"));
  EXPECT_FALSE(platform::SpawnDetachedLogged({dir / "talks", "four", dir / "done4"}, ""));
  // Here the log can be opened and the program is what is missing; that too is reported by the
  // return value.
  EXPECT_FALSE(platform::SpawnDetachedLogged({dir / "missing"}, dir / "kept.log"));
}

}  // namespace

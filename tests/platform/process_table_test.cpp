/*
 * Starts real child processes and checks that they can be found by the file they run or map,
 * stopped, and that the holder of a flock can be named. Tests that look up a child first wait
 * until /proc shows the expected file as its executable, because an earlier look could see another
 * one. An ended child stays a zombie until its waitpid, so the order of stopping, asking and
 * reaping is part of what is checked.
 */
#include "platform/process_table.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The argv pointers lead into the strings of args, which is a copy of its own and outlives the
// call. posix_spawn does not search PATH, so args must not be empty and args[0] has to be a path.
// Gives -1 when the start fails; otherwise the caller has to reap the child.
pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Waits until the process runs the file it was started with, or otherPath (after its exec).
bool RunsFile(pid_t pid, const std::string& path, const std::string& otherPath = "") {
  return testsupport::WaitUntil([&] {
    std::error_code ec;
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    // equivalent compares the files themselves, not their names, and gives false with ec set when
    // either cannot be looked up. A process that is already gone therefore leaves the condition
    // false instead of throwing.
    return std::filesystem::equivalent(exe, path, ec) ||
           (!otherPath.empty() && std::filesystem::equivalent(exe, otherPath, ec));
  });
}

TEST(ProcessTableTest, FindsProcessesByTheFileTheyRun) {
  testsupport::TempDir dir;
  const std::string mine = dir / "sleeper";
  const std::string other = dir / "other/sleeper";  // the same name, another file
  std::filesystem::create_directories(dir / "other");
  std::filesystem::copy_file("/bin/sleep", mine);
  std::filesystem::copy_file("/bin/sleep", other);
  const pid_t a = Spawn({mine, "30"});
  const pid_t b = Spawn({other, "30"});
  ASSERT_TRUE(RunsFile(a, mine));
  ASSERT_TRUE(RunsFile(b, other));

  // The second process runs a file with the same name and the same bytes, so neither of these may
  // be enough for a match.
  EXPECT_EQ(platform::FindProcessesByExecutable(mine), std::vector<int>{a});
  std::filesystem::create_symlink(mine, dir / "link");
  EXPECT_EQ(platform::FindProcessesByExecutable(dir / "link"), std::vector<int>{a});
  EXPECT_TRUE(platform::FindProcessesByExecutable(dir / "missing").empty());
  EXPECT_TRUE(platform::FindProcessesByExecutable("").empty());

  EXPECT_TRUE(platform::StopProcess(a, 1000));
  // This test has not reaped the child yet, so a process that has ended but still waits for its
  // waitpid has to count as gone.
  EXPECT_FALSE(platform::ProcessExists(a));
  ::waitpid(a, nullptr, 0);
  EXPECT_TRUE(platform::FindProcessesByExecutable(mine).empty());
  EXPECT_TRUE(platform::ProcessExists(b));
  ::kill(b, SIGKILL);
  ::waitpid(b, nullptr, 0);
}

// The processes that use files: those running one of them and those with one mapped (whatever
// path names the file); another copy of the same bytes is another file.
TEST(ProcessTableTest, FindsTheProcessesUsingFiles) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "program/bin");
  std::filesystem::copy_file("/bin/sleep", dir / "program/bin/sleeper");
  std::filesystem::copy_file("/bin/sleep", dir / "program/copy");
  const pid_t running = Spawn({dir / "program/bin/sleeper", "30"});
  ASSERT_TRUE(RunsFile(running, dir / "program/bin/sleeper"));
  EXPECT_EQ(platform::ExecutableOf(running), dir / "program/bin/sleeper");
  EXPECT_EQ(platform::ExecutableOf(0), "");

  // A missing file in the list is passed over and does not spoil the match of the others.
  EXPECT_EQ(platform::FindProcessesUsingFiles({dir / "program/bin/sleeper", dir / "program/missing"}),
            std::vector<int>{running});
  std::filesystem::create_symlink(dir / "program", dir / "link");
  EXPECT_EQ(platform::FindProcessesUsingFiles({dir / "link/bin/sleeper"}), std::vector<int>{running});
  EXPECT_TRUE(platform::FindProcessesUsingFiles({dir / "program/copy"}).empty());
  EXPECT_TRUE(platform::FindProcessesUsingFiles({dir / "program", dir / "missing"}).empty()) << "no folder";
  // One process asked about.
  EXPECT_TRUE(platform::ProcessUsesFiles(running, {dir / "program/missing", dir / "link/bin/sleeper"}));
  EXPECT_FALSE(platform::ProcessUsesFiles(running, {dir / "program/copy"}));
  EXPECT_FALSE(platform::ProcessUsesFiles(::getpid(), {dir / "program/bin/sleeper"}));
  EXPECT_FALSE(platform::ProcessUsesFiles(0, {dir / "program/bin/sleeper"}));

  // A file mapped by this process.
  const std::string mapped = dir / "program/data.bin";
  const int fd = ::open(mapped.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 4096), 0);
  void* view = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  // The mapping outlives its closed descriptor, so the lookup below can find this process only by
  // the mapping, not by an open file.
  ASSERT_NE(view, MAP_FAILED);
  EXPECT_EQ(platform::FindProcessesUsingFiles({mapped}), std::vector<int>{::getpid()});
  ::munmap(view, 4096);
  EXPECT_TRUE(platform::FindProcessesUsingFiles({mapped}).empty());

  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  EXPECT_TRUE(platform::FindProcessesUsingFiles({dir / "program/bin/sleeper"}).empty());
  EXPECT_FALSE(platform::ProcessUsesFiles(running, {dir / "program/bin/sleeper"}));
}

TEST(ProcessTableTest, AProcessThatIgnoresTheRequestIsEndedAfterTheGracePeriod) {
  // An ignored signal stays ignored across exec, so sleep itself ignores SIGTERM. The exec also
  // keeps the pid, which makes the returned pid that of sleep.
  const pid_t stubborn = Spawn({"/bin/sh", "-c", "trap '' TERM; exec sleep 30"});
  ASSERT_GT(stubborn, 0);
  // Once sleep runs, the trap has been set. A SIGTERM sent sooner could end the shell, and the
  // check for SIGKILL below would fail. Either path of sleep will do, as one that does not exist
  // simply never matches.
  ASSERT_TRUE(RunsFile(stubborn, "/bin/sleep", "/usr/bin/sleep"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(platform::StopProcess(stubborn, 100));
  // Far less than the 30 s of sleep, so the process cannot have ended by itself.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  int status = 0;
  // The wait returning this pid shows that StopProcess left the child for its parent to reap.
  ASSERT_EQ(::waitpid(stubborn, &status, 0), stubborn);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  // To kill, 0 means the caller's whole process group and -1 every process it may signal, so
  // neither may be passed on as if it were one process.
  EXPECT_FALSE(platform::StopProcess(0, 10));
  EXPECT_FALSE(platform::StopProcess(-1, 10));
}

TEST(ProcessTableTest, FindsTheHolderOfAnFlock) {
  testsupport::TempDir dir;
  const std::string path = dir / "x.lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // An open descriptor without a lock holds nothing.
  EXPECT_EQ(platform::FindFlockHolder(path), 0);
  EXPECT_EQ(platform::FindFlockHolderByDescriptors(path), 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(platform::FindFlockHolder(path), ::getpid());
  // Where /proc/locks, read a page at a time while other processes lock and unlock, skipped the
  // entry, the holder is still found by its descriptor.
  EXPECT_EQ(platform::FindFlockHolderByDescriptors(path), ::getpid());
  ::close(fd);
  // No unlock is needed: closing the only descriptor of the open file drops its flock.
  EXPECT_EQ(platform::FindFlockHolder(path), 0);
  EXPECT_EQ(platform::FindFlockHolderByDescriptors(path), 0);
  EXPECT_EQ(platform::FindFlockHolder(dir / "missing"), 0);
}

}  // namespace

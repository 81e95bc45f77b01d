// The vorn-update program: it waits for the service to end, installs, cleans up and starts the
// service program again.

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/spawn_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Waits for a child on a real-time clock of its own.
std::optional<int> WaitFor(pid_t pid, int64_t timeoutMs) {
  const platform::Clock clock;
  return platform::WaitProcess(pid, timeoutMs, clock);
}

// A child that timed out or was ended by a signal gives -1, which cannot be mistaken for the codes
// the tests expect: 0, 1 and 2.
int ExitCode(const std::optional<int>& status) { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }

class VornUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The marker program plays the service: it finds its folder through its own executable path,
    // so the copy named VornSvr writes restarted.txt into this program folder.
    fs::copy_file(VORN_RESTART_MARKER_PATH, program / "VornSvr");
    fs::permissions(program / "VornSvr", fs::perms(0755));
    WriteBytes(program / "data/words.en", "old words");
    WriteBytes(unpacked + "/data/words.en", "new words");
  }
  // Extra options go after the standard ones. The caller owns the returned pid and has to wait for
  // it.
  pid_t StartInstaller(pid_t service, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv = {VORN_UPDATE_PATH,   "--wait-pid", std::to_string(service), "--from",
                                     unpacked,           "--to",       program.path() + "/",    "--restart",
                                     program / "VornSvr"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return platform::SpawnProcess(argv, {false, true});
  }
  // Each start appends one line, so comparing with exactly "started\n" also tells one start from
  // two, which would read "started\nstarted\n".
  std::string Restarts() { return ReadBytes(program / "restarted.txt"); }

  testsupport::TempDir program;
  testsupport::TempDir work;
  // Initialised from work, so it must stay declared after it. Being a subfolder, it can be deleted
  // by the installer while the temporary folder around it remains.
  std::string unpacked = work / "files";
};

TEST_F(VornUpdateTest, InstallsOnlyOnceTheServiceHasEndedThenStartsItAgain) {
  const pid_t service = platform::SpawnProcess({"/bin/sleep", "30"});
  ASSERT_GT(service, 0);
  const pid_t installer = StartInstaller(service);
  ASSERT_GT(installer, 0);
  // Sleeping between its looks at the service, the installer has seen it run.
  ASSERT_TRUE(testsupport::WaitUntilInSyscall(installer, installer, {SYS_clock_nanosleep, SYS_nanosleep}));
  // Checked only after the installer is seen sleeping; earlier, unchanged files might just mean
  // that it had not got going yet.
  EXPECT_EQ(ReadBytes(program / "data/words.en"), "old words");
  EXPECT_EQ(Restarts(), "");

  platform::KillProcess(service);
  EXPECT_EQ(ExitCode(WaitFor(installer, 20000)), 0);
  EXPECT_EQ(ReadBytes(program / "data/words.en"), "new words");
  EXPECT_FALSE(fs::exists(unpacked));
  // Polled because the restarted program runs on its own: the installer can have exited before the
  // marker has written its line.
  EXPECT_TRUE(testsupport::WaitUntil([&] { return Restarts() == "started\n"; }));
}

TEST_F(VornUpdateTest, AServiceThatHasEndedAsAZombieCountsAsEnded) {
  const pid_t service = platform::SpawnProcess({"/bin/true"});  // not reaped while the installer waits
  ASSERT_GT(service, 0);
  const pid_t installer = StartInstaller(service);
  EXPECT_EQ(ExitCode(WaitFor(installer, 20000)), 0);
  // Reaps the child only after the installer is done. Until then its pid still exists, so a mere
  // test for the pid's existence would keep reporting the service as running.
  WaitFor(service, 1000);
  EXPECT_EQ(ReadBytes(program / "data/words.en"), "new words");
}

TEST_F(VornUpdateTest, ARefusedUpdateStillStartsTheOldServiceAgain) {
  fs::create_symlink("/etc/passwd", unpacked + "/data/link");
  const pid_t gone = platform::SpawnProcess({"/bin/true"});
  // Reaping the child first means that the installer is given a pid which has already ended, so
  // the exit code 1 comes from the refused link and not from waiting.
  WaitFor(gone, 10000);
  const pid_t installer = StartInstaller(gone);
  EXPECT_EQ(ExitCode(WaitFor(installer, 20000)), 1);
  EXPECT_EQ(ReadBytes(program / "data/words.en"), "old words");
  EXPECT_FALSE(fs::exists(program / "data/link"));
  EXPECT_FALSE(fs::exists(unpacked));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return Restarts() == "started\n"; }));
}

// The service sleeps for 30 seconds but the installer may wait only 200 ms, so it gives up with
// code 1. Nothing is restarted either, since the old service is still running.
TEST_F(VornUpdateTest, AServiceThatDoesNotEndGetsNothingInstalled) {
  const pid_t service = platform::SpawnProcess({"/bin/sleep", "30"});
  const pid_t installer = StartInstaller(service, {"--wait-ms", "200"});
  EXPECT_EQ(ExitCode(WaitFor(installer, 20000)), 1);
  // The service is killed only after the installer has exited; ending it sooner could let the
  // install go ahead.
  platform::KillProcess(service);
  EXPECT_EQ(ReadBytes(program / "data/words.en"), "old words");
  EXPECT_EQ(Restarts(), "");
}

// Bad command lines end with 2, apart from the 1 of an update that failed. The cases are no
// arguments, a pid that is no number, a missing --restart, --restart without its value, and an
// unknown option.
TEST_F(VornUpdateTest, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--wait-pid", "x", "--from", "a", "--to", "b", "--restart", "c"},
      {"--wait-pid", "1", "--from", "a", "--to", "b"},
      {"--wait-pid", "1", "--from", "a", "--to", "b", "--restart"},
      {"--wait-pid", "1", "--from", "a", "--to", "b", "--restart", "c", "--shell", "x"},
  };
  for (const auto& arguments : cases) {
    std::vector<std::string> argv = {VORN_UPDATE_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t installer = platform::SpawnProcess(argv, {false, true});
    // The argument count names the failing case, as the five lists differ in length: 0, 8, 6, 7
    // and 10.
    EXPECT_EQ(ExitCode(WaitFor(installer, 20000)), 2) << arguments.size();
  }
  EXPECT_EQ(ReadBytes(program / "data/words.en"), "old words");
}

}  // namespace

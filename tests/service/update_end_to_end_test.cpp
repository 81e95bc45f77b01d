// Whole updates in test program folders: a stand-in service program (update_probe.cpp) runs the
// updater against the stand-in version server, hands over to the real vorn-update and ends;
// vorn-update replaces the program files (the running probe itself among them) and starts the
// probe again from the folder, now the installed version, which asks again and installs nothing.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devnet/devnet_log.h"
#include "devnet/update_signing.h"
#include "devnet/version_server.h"
#include "platform/file_system.h"
#include "platform/named_mutex.h"
#include "platform/process_table.h"
#include "platform/spawn_process.h"
#include "service/command/desktop_program.h"
#include "service/foundation/config_store.h"
#include "tests/service/update_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::ReadBytes;

bool CopyProgram(const std::string& from, const std::string& to) {
  return platform::WriteFileAtomic(to, ReadBytes(from), 0755) && ::chmod(to.c_str(), 0755) == 0;
}

TEST(UpdateEndToEndTest, AVerifiedUpdateIsInstalledAndTheServiceRestartedFromIt) {
  SetDevnetLogSink([](const std::string&) {});
  testsupport::TempDir folder;
  const std::string probe = ReadBytes(VORN_UPDATE_PROBE_PATH);
  ASSERT_FALSE(probe.empty());
  ASSERT_TRUE(CopyProgram(VORN_UPDATE_PATH, folder / "vorn-update"));
  ASSERT_TRUE(CopyProgram(VORN_UPDATE_PROBE_PATH, folder / "probe"));
  ASSERT_TRUE(platform::WriteFileAtomic(folder / "probe-version.txt", "1\n"));

  const std::string key = NewUpdateSigningKey();
  VersionServer server{key};
  ASSERT_TRUE(server.Start(0));
  const std::string archive = updatetest::MakeTarGz(
      {{"probe", probe}, {"probe-version.txt", "2\n"}, {"lib/notes.txt", "installed by the update"}});
  ASSERT_FALSE(archive.empty());
  server.Offer("900", {{"probe-2.tar.gz", archive}});
  {
    testsupport::ScopedEnv env("VORN_HOME", folder.path());
    testsupport::LogSilencer quiet;
    ConfigStore config;
    config.Load();
    config.SetString("VerSvr", "127.0.0.1");
    config.SetInt("VerSvrPort", server.Port());
    config.SetString("VerSvrPubKey", UpdatePublicKeyOf(key));
    for (const char* url : {"RankUrl", "FilterUrl", "ForbidUrl"}) config.SetString(url, "");
  }

  // The probe finds its program folder from its own place, as an installed service does.
  const pid_t first = platform::SpawnProcess({folder / "probe"}, {false, true});
  ASSERT_GT(first, 0);
  const platform::Clock clock;
  const std::optional<int> status = platform::WaitProcess(first, 60000, clock);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

  const std::string runs = folder / "probe-runs.txt";
  EXPECT_TRUE(testsupport::WaitUntil([&] { return ReadBytes(runs).find("done") != std::string::npos; }, 60000));
  EXPECT_EQ(ReadBytes(runs), "start 1\nhandover 1\nstart 2\ndone 2\n");
  EXPECT_EQ(ReadBytes(folder / "probe-version.txt"), "2\n");
  EXPECT_EQ(ReadBytes(folder / "lib/notes.txt"), "installed by the update");
  EXPECT_EQ(ReadBytes(folder / "probe"), probe);
  EXPECT_EQ(ReadBytes(folder / "installed-version"), "900\n");
  EXPECT_EQ(server.Requests("DownUpdateFiles"), 1);
  EXPECT_EQ(server.Requests("CheckVersion"), 2) << "the installed program asked once more";

  // Nothing of the update is left behind: no archive, no unpacked files, no set-aside files; the
  // version tried is remembered as installed.
  std::vector<platform::DirListEntry> update;
  platform::ListDir(folder / "Update", update);
  ASSERT_EQ(update.size(), 1u);
  EXPECT_EQ(update[0].name, "tried-version");
  EXPECT_EQ(ReadBytes(folder / "Update/tried-version"), "900\ninstalled\n");
  std::vector<platform::DirListEntry> top;
  platform::ListDir(folder.path(), top);
  for (const platform::DirListEntry& entry : top) {
    EXPECT_EQ(entry.name.find(".vorn-"), std::string::npos) << entry.name;
  }
  SetDevnetLogSink(nullptr);
}

// A process started from the program files with VORN_HOME set to its program folder; ended (and
// waited for) when the test leaves it running.
class FolderProcess {
 public:
  // A service's log goes to the test's output, where a failure shows what the updater saw.
  FolderProcess(const std::vector<std::string>& argv, const std::string& home, bool quiet = true) {
    testsupport::ScopedEnv env("VORN_HOME", home);
    pid_ = platform::SpawnProcess(argv, {false, quiet});
  }
  ~FolderProcess() { End(); }
  pid_t Pid() const { return pid_; }
  // SIGTERM, then the exit status.
  std::optional<int> End() {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    status_ = platform::WaitProcess(pid_, 30000, clock_);
    if (!status_) platform::KillProcess(pid_);
    pid_ = -1;
    return status_;
  }
  std::optional<int> Wait() {
    status_ = platform::WaitProcess(pid_, 60000, clock_);
    if (status_) pid_ = -1;
    return status_;
  }

 private:
  const platform::Clock clock_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// As the run command lays them out, two program folders run from one set of program files. The
// update of the first waits while a program of the second runs from those files (it says so and
// takes the version at its next round); then its own desktop program is closed for the hand-over,
// the files are replaced and the service starts again, and with it the desktop program.
TEST(UpdateEndToEndTest, TheFilesOfAnotherProgramFoldersRunningProgramAreNotReplaced) {
  SetDevnetLogSink([](const std::string&) {});
  testsupport::TempDir folder;
  const std::string files = folder / "program";
  const std::string first = folder / "first";
  const std::string second = folder / "second";
  for (const std::string& made : {files, first, second}) ASSERT_TRUE(platform::MakeDirs(made));
  const std::string probe = ReadBytes(VORN_UPDATE_PROBE_PATH);
  ASSERT_TRUE(CopyProgram(VORN_UPDATE_PATH, files + "/vorn-update"));
  ASSERT_TRUE(CopyProgram(VORN_UPDATE_PROBE_PATH, files + "/probe"));
  ASSERT_TRUE(platform::WriteFileAtomic(files + "/probe-version.txt", "1\n"));

  const std::string key = NewUpdateSigningKey();
  VersionServer server{key};
  ASSERT_TRUE(server.Start(0));
  const std::string archive = updatetest::MakeTarGz({{"probe", probe}, {"probe-version.txt", "2\n"}});
  ASSERT_FALSE(archive.empty());
  server.Offer("900", {{"probe-2.tar.gz", archive}});
  {
    testsupport::ScopedEnv env("VORN_HOME", first);
    testsupport::LogSilencer quiet;
    ConfigStore config;
    config.Load();
    config.SetString("VerSvr", "127.0.0.1");
    config.SetInt("VerSvrPort", server.Port());
    config.SetString("VerSvrPubKey", UpdatePublicKeyOf(key));
    for (const char* url : {"RankUrl", "FilterUrl", "ForbidUrl"}) config.SetString(url, "");
  }
  const std::string desktopRuns = first + "/desktop-runs.txt";
  const std::string runs = first + "/probe-runs.txt";
  FolderProcess desktop({files + "/probe", "--desktop"}, first);
  FolderProcess other({files + "/probe", "--desktop"}, second);  // the second folder's program
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    return ReadBytes(desktopRuns) == "desktop start\n" && ReadBytes(second + "/desktop-runs.txt") == "desktop start\n";
  }));

  // The first folder's service: the files are in use by the second folder's program.
  {
    FolderProcess service({files + "/probe"}, first, false);
    const std::optional<int> status = service.Wait();
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  }
  EXPECT_EQ(ReadBytes(runs), "start 1\ndone 1\n");
  EXPECT_EQ(ReadBytes(first + "/Update/tried-version"), "900\npostponed\n") << ReadBytes(runs);
  EXPECT_EQ(ReadBytes(files + "/probe-version.txt"), "1\n") << "nothing replaced";
  EXPECT_EQ(ReadBytes(desktopRuns), "desktop start\n") << "its own desktop program was not closed for nothing";

  // Once the second folder's program has ended, the next round installs.
  ASSERT_TRUE(other.End());
  {
    FolderProcess service({files + "/probe"}, first, false);
    const std::optional<int> status = service.Wait();
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  }
  EXPECT_TRUE(testsupport::WaitUntil([&] { return ReadBytes(runs).find("done 2") != std::string::npos; }, 60000))
      << ReadBytes(runs);
  EXPECT_EQ(ReadBytes(runs), "start 1\ndone 1\nstart 1\nhandover 1\nstart 2\ndone 2\n");
  EXPECT_EQ(ReadBytes(files + "/probe-version.txt"), "2\n");
  EXPECT_EQ(ReadBytes(files + "/installed-version"), "900\n");
  EXPECT_EQ(desktop.Wait(), std::optional<int>(0)) << "closed for the hand-over: " << ReadBytes(desktopRuns);
  // Started again by the service started after the installation.
  const std::string lockFile = platform::NamedMutex::LockFilePath(LinkedDesktopProgram::kInstanceMutex, first);
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    return ReadBytes(desktopRuns) == "desktop start\ndesktop end\ndesktop start\n" &&
           platform::FindFlockHolder(lockFile) != 0;
  })) << ReadBytes(desktopRuns);
  const int restarted = platform::FindFlockHolder(lockFile);
  if (restarted > 0) {
    ::kill(restarted, SIGTERM);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !platform::ProcessExists(restarted); }));
  }
  SetDevnetLogSink(nullptr);
}

}  // namespace

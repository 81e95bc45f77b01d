// A whole update in a test program folder: a stand-in service program (update_probe.cpp) runs the
// updater against the stand-in version server, hands over to the real vorn-update and ends;
// vorn-update replaces the program files (the running probe itself among them) and starts the
// probe again from the folder, now the installed version, which asks again and installs nothing.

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
#include "platform/spawn_process.h"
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

}  // namespace

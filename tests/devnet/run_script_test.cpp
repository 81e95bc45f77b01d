// The watch that scripts/run.sh keeps over the programs it starts (scripts/supervise.sh): one
// that ends leaves the others running and is named; a stop (Ctrl-C, SIGTERM) ends them all, the
// local network last.

#include <signal.h>
#include <sys/wait.h>

#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/process_table.h"
#include "platform/spawn_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::ReadBytes;

// A program that runs until SIGTERM and then notes its end in the file "ends"; the file
// "ready-<name>" tells that it listens for the signal.
std::string Program(const std::string& name) {
  return "bash -c 'trap \"kill \\$!; echo " + name + " >> ends; exit 0\" TERM; : > ready-" + name +
         "; sleep 300 & wait' & ";
}

TEST(RunScript, AProgramThatEndsLeavesTheOthersRunningAndAStopEndsAllTheNetworkLast) {
  for (const int stopSignal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(stopSignal == SIGINT ? "Ctrl-C" : "SIGTERM");
    testsupport::TempDir dir;
    const std::string script = "cd '" + dir.path() + "' && exec >out 2>&1\n"
                               "source '" VORN_SOURCE_DIR "/scripts/supervise.sh'\n" +
                               Program("alice") + "a=$!\n" + Program("bob") + "b=$!\n" + Program("network") +
                               "n=$!\n"
                               "echo \"$a $b $n\" > pids\n"
                               "supervise alice $a bob $b network $n\n"
                               "echo \"supervise returned $?\"\n";
    const pid_t shell = platform::SpawnProcess({"/bin/bash", "-c", script});
    ASSERT_GT(shell, 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      return ReadBytes(dir / "pids").find('\n') != std::string::npos && platform::FileExists(dir / "ready-alice") &&
             platform::FileExists(dir / "ready-bob") && platform::FileExists(dir / "ready-network");
    }));
    std::istringstream pids(ReadBytes(dir / "pids"));
    pid_t alice = 0, bob = 0, network = 0;
    pids >> alice >> bob >> network;

    // Bob's service dies: the others run on, and the script says which one ended.
    ASSERT_EQ(::kill(bob, SIGKILL), 0);
    const std::string said = "bob (process " + std::to_string(bob) + ") ended with status 137; the others keep running";
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ReadBytes(dir / "out").find(said) != std::string::npos; }))
        << ReadBytes(dir / "out");
    EXPECT_TRUE(platform::ProcessExists(alice));
    EXPECT_TRUE(platform::ProcessExists(network));
    EXPECT_TRUE(platform::ProcessExists(shell));

    // A stop ends the rest: the services first, the local network once they have ended.
    ASSERT_EQ(::kill(shell, stopSignal), 0);
    const platform::Clock clock;
    const std::optional<int> status = platform::WaitProcess(shell, 20000, clock);
    ASSERT_TRUE(status.has_value()) << ReadBytes(dir / "out");
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(ReadBytes(dir / "ends"), "alice\nnetwork\n");
    EXPECT_NE(ReadBytes(dir / "out").find("supervise returned 0"), std::string::npos) << ReadBytes(dir / "out");
    EXPECT_FALSE(platform::ProcessExists(alice));
    EXPECT_FALSE(platform::ProcessExists(network));
  }
}

}  // namespace

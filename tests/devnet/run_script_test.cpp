// The watch that the run command keeps over the programs it starts (scripts/supervise.sh): one
// that ends leaves the others running and is named; a stop (Ctrl-C, SIGTERM) ends them all one
// after the other in their order (the desktop program, what it started that outlived it, the
// services, the local network last), and leaves no process behind. The watching shell runs with
// the options scripts/run_programs.sh sets ("set -euo pipefail", then "set +e").

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "platform/process_table.h"
#include "tests/support/desktop_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/process_scan.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::ReadBytes;

// A program that runs until SIGTERM and then notes its end in the file "ends"; the file
// "ready-<name>" tells that it listens for the signal. A slow one takes a moment to end, as the
// desktop program does: the ones after it may not get the signal before it has ended. first: what
// it runs before it is ready.
std::string Program(const std::string& name, bool slow = false, const std::string& first = "") {
  return "bash -c 'trap \"" + std::string(slow ? "sleep 0.5; " : "") + "kill \\$!; echo " + name +
         " >> ends; exit 0\" TERM; " + first + ": > ready-" + name + "; sleep 300 & wait' & ";
}

// A program as Program makes it that the desktop program starts in a session of its own, as it
// starts its service again after that died: it outlives the desktop program, outside the script.
constexpr char kRestarted[] =
    "trap 'kill $!; echo restarted >> ends; exit 0' TERM; : > ready-restarted; sleep 300 & wait";

TEST(RunScript, AProgramThatEndsLeavesTheOthersRunningAndAStopEndsAllTheNetworkLast) {
  for (const int stopSignal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(stopSignal == SIGINT ? "Ctrl-C" : "SIGTERM");
    testsupport::TempDir dir;
    // Every process the script starts carries the marker, so none can hide from the look at the end.
    const std::string marker = testsupport::ProcessMarker();
    testsupport::MarkedProcessesReaper reaper(marker);
    const std::string script =
        "set -euo pipefail\n"
        "cd '" +
        dir.path() +
        "' && exec >out 2>&1\n"
        "source '" VORN_SOURCE_DIR
        "/scripts/supervise.sh'\n"
        "set +e\n"
        "export VORN_RUN=\"$$-run\"\n" +
        Program("desktop", true, "setsid bash restarted.sh & ") + "d=$!\n" + Program("alice") + "a=$!\n" +
        "sleep 300 & b=$!\n: > ready-bob\n" + Program("network") +
        "n=$!\n"
        "echo \"$a $b $n\" > pids\n"
        "supervise desktop $d restarted others alice $a bob $b network $n\n"
        "echo \"supervise returned $?\"\n"
        "sweep_run\n";
    std::ofstream(dir / "restarted.sh") << kRestarted;
    testsupport::DesktopProcess shell({"/bin/bash", "-c", script}, {marker});
    ASSERT_TRUE(shell.Started());
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      return ReadBytes(dir / "pids").find('\n') != std::string::npos && platform::FileExists(dir / "ready-desktop") &&
             platform::FileExists(dir / "ready-alice") && platform::FileExists(dir / "ready-bob") &&
             platform::FileExists(dir / "ready-network") && platform::FileExists(dir / "ready-restarted");
    }));
    std::istringstream pids(ReadBytes(dir / "pids"));
    pid_t alice = 0, bob = 0, network = 0;
    pids >> alice >> bob >> network;

    // Bob's service (a program without children of its own) dies: the others run on, and the
    // script says which one ended.
    ASSERT_EQ(::kill(bob, SIGKILL), 0);
    const std::string said = "bob (process " + std::to_string(bob) + ") ended with status 137; the others keep running";
    EXPECT_TRUE(testsupport::WaitUntil([&] { return ReadBytes(dir / "out").find(said) != std::string::npos; }))
        << ReadBytes(dir / "out");
    EXPECT_TRUE(platform::ProcessExists(alice));
    EXPECT_TRUE(platform::ProcessExists(network));
    EXPECT_TRUE(platform::ProcessExists(shell.Pid()));

    // A stop ends the rest, each once the ones before it have ended: the desktop program, what it
    // started that outlived it, the service, the local network. The signal comes while the script
    // sleeps between its looks at its programs (as it does nearly all the time); it acts on it at
    // its next look.
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return testsupport::ThreadSyscallOf(shell.Pid(), shell.Pid()) == SYS_wait4; }));
    ASSERT_EQ(::kill(shell.Pid(), stopSignal), 0);
    const std::optional<int> status = shell.WaitForExit(20000);
    ASSERT_TRUE(status.has_value()) << ReadBytes(dir / "out");
    EXPECT_EQ(*status, 0) << ReadBytes(dir / "out");
    EXPECT_EQ(ReadBytes(dir / "ends"), "desktop\nrestarted\nalice\nnetwork\n");
    EXPECT_NE(ReadBytes(dir / "out").find("supervise returned 0"), std::string::npos) << ReadBytes(dir / "out");
    // Nothing the script started is left, not even the programs' own children.
    std::vector<int> left;
    EXPECT_TRUE(testsupport::WaitUntil([&] {
      left = testsupport::ProcessesWithEnvironment(marker);
      return left.empty();
    })) << testsupport::DescribeProcesses(left);
  }
}

}  // namespace

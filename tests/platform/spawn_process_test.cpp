// Outside programs: an argument vector taken literally, no handles handed down, waits on the
// clock.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/spawn_process.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives -1 both for a wait that ran out and for a child ended by a signal, so neither can pass for
// an expected exit code.
int ExitCode(const std::optional<int>& status) { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }

TEST(SpawnProcessTest, ArgumentsAreTakenLiterallyWithoutAShell) {
  testsupport::TempDir dir;
  // One file name with a semicolon, $( ) and backticks in it. The file existing under exactly this
  // name shows that touch got it as a single argument.
  const std::string odd = dir / "a; touch b $(touch c) `touch d`";
  const pid_t pid = platform::SpawnProcess({"/usr/bin/touch", odd});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(ExitCode(platform::WaitProcess(pid, 10000, platform::Clock())), 0);
  EXPECT_TRUE(platform::FileExists(odd));
  for (const char* name : {"b", "c", "d"}) EXPECT_FALSE(platform::FileExists(dir / name)) << name;
}

TEST(SpawnProcessTest, AMissingProgramIsReportedAtOnce) {
  // The failure comes from the start itself, not from a child that ends later with an error code.
  EXPECT_EQ(platform::SpawnProcess({"/nonexistent/program", "x"}), -1);
  EXPECT_EQ(platform::SpawnProcess({}), -1);
  EXPECT_EQ(platform::SpawnProcess({"relative-name"}), -1);
}

TEST(SpawnProcessTest, TheChildKeepsNoSocketOfThisProcess) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);  // no close-on-exec on purpose
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is still 0 from the zeroed struct, so the system picks a free one. getsockname then
  // writes it into address for the second bind.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);

  // Sleeps well past the second bind, so the port cannot come free merely because the child ended.
  const pid_t child = platform::SpawnProcess({"/bin/sleep", "30"});
  ASSERT_GT(child, 0);
  ::close(listener);
  // The port is free again at once: the child holds no copy of the listening socket.
  const int again = ::socket(AF_INET, SOCK_STREAM, 0);
  // SO_REUSEADDR gets past leftovers of closed connections, but on Linux not past a socket that
  // still listens, so a copy in the child would make the bind fail.
  const int one = 1;
  ::setsockopt(again, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  EXPECT_EQ(::bind(again, reinterpret_cast<sockaddr*>(&address), size), 0);
  EXPECT_EQ(::listen(again, 1), 0);
  ::close(again);
  platform::KillProcess(child);
}

TEST(SpawnProcessTest, TheWaitEndsAfterItsClockTime) {
  const pid_t child = platform::SpawnProcess({"/bin/sleep", "30"});
  ASSERT_GT(child, 0);
  platform::Clock fast;
  fast.SetScale(1000);  // 30 clock seconds pass in 30 ms
  EXPECT_FALSE(platform::WaitProcess(child, 30000, fast).has_value());
  // The wait that ran out left the child running, so it is ended here.
  platform::KillProcess(child);
  const pid_t quick = platform::SpawnProcess({"/bin/false"});
  EXPECT_EQ(ExitCode(platform::WaitProcess(quick, 10000, platform::Clock())), 1);
}

}  // namespace

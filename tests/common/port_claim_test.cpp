// Port draws for servers started later: a drawn port stays claimed, in this process and against
// other processes, until the process ends, and its claim's file goes with it; a port something
// binds is passed over.

#include "common/net/port_claim.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/held_port.h"

namespace {

TEST(PortClaimTest, APortDrawnOnceIsNotDrawnAgainByThisProcess) {
  ASSERT_NE(std::string(net::PortClaimFolder()), "");
  const uint16_t port = net::ClaimFreePort();
  ASSERT_NE(port, 0);
  // Nothing binds it yet, but a second server must not be handed the same port.
  EXPECT_EQ(net::ClaimFreePortIn(port, port), 0);
  const uint16_t other = net::ClaimFreePort();
  EXPECT_NE(other, 0);
  EXPECT_NE(other, port);
}

TEST(PortClaimTest, APortAnotherProcessDrewIsPassedOverUntilThatProcessEnds) {
  int report[2];
  int release[2];
  ASSERT_EQ(::pipe(report), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    ::close(release[1]);
    const uint16_t drawn = net::ClaimFreePort();
    if (::write(report[1], &drawn, sizeof drawn) != sizeof drawn) ::_exit(1);
    char end = 0;
    // Holds the claim until the parent closes its end.
    [[maybe_unused]] const ssize_t ignored = ::read(release[0], &end, 1);
    ::_exit(0);
  }
  ::close(report[1]);
  ::close(release[0]);
  uint16_t drawn = 0;
  ASSERT_EQ(::read(report[0], &drawn, sizeof drawn), static_cast<ssize_t>(sizeof drawn));
  ::close(report[0]);
  ASSERT_NE(drawn, 0);
  EXPECT_EQ(net::ClaimFreePortIn(drawn, drawn), 0);
  ::close(release[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(net::ClaimFreePortIn(drawn, drawn), drawn);
}

// Runs draw in a forked child, which then ends as a process does (exit: its claims end with it);
// what draw returned, 0 when the child did not report or did not end well.
uint16_t DrawInChildThatExits(const std::function<uint16_t()>& draw) {
  int report[2];
  if (::pipe(report) != 0) return 0;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    const uint16_t drawn = draw();
    if (::write(report[1], &drawn, sizeof drawn) != sizeof drawn) ::_exit(1);
    std::exit(0);
  }
  ::close(report[1]);
  uint16_t drawn = 0;
  if (child < 0 || ::read(report[0], &drawn, sizeof drawn) != static_cast<ssize_t>(sizeof drawn)) drawn = 0;
  ::close(report[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
  return drawn;
}

// A claim's file goes when the process that drew the port ends, so draws leave nothing behind;
// a child forked from a drawing process shares its claims, and its exit ends none of them.
TEST(PortClaimTest, AClaimsFileGoesWithTheProcessThatDrewThePortAndOnlyWithIt) {
  const std::string folder = net::PortClaimFolder();
  ASSERT_NE(folder, "");
  const auto fileOf = [&](uint16_t port) { return std::filesystem::path(folder) / std::to_string(port); };
  const uint16_t mine = net::ClaimFreePort();
  ASSERT_NE(mine, 0);
  EXPECT_TRUE(std::filesystem::exists(fileOf(mine)));

  const uint16_t childs = DrawInChildThatExits([] { return net::ClaimFreePort(); });
  ASSERT_NE(childs, 0);
  EXPECT_FALSE(std::filesystem::exists(fileOf(childs))) << "the child's claim ended with it";

  EXPECT_TRUE(std::filesystem::exists(fileOf(mine))) << "the forked child left its parent's claim alone";
  EXPECT_EQ(DrawInChildThatExits([mine] { return net::ClaimFreePortIn(mine, mine) == 0 ? uint16_t{1} : uint16_t{2}; }),
            1)
      << "another process is still not handed the parent's port";
}

TEST(PortClaimTest, APortBoundForEitherKindIsPassedOver) {
  for (const int type : {SOCK_STREAM, SOCK_DGRAM}) {
    const testsupport::HeldPort held(type);
    ASSERT_NE(held.port(), 0);
    EXPECT_EQ(net::ClaimFreePortIn(held.port(), held.port()), 0) << "socket type " << type;
  }
}

}  // namespace

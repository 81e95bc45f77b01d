// Port draws for servers started later: a drawn port stays claimed, in this process and against
// other processes, until the process ends; a port something binds is passed over.

#include "common/net/port_claim.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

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

TEST(PortClaimTest, APortBoundForEitherKindIsPassedOver) {
  for (const int type : {SOCK_STREAM, SOCK_DGRAM}) {
    const testsupport::HeldPort held(type);
    ASSERT_NE(held.port(), 0);
    EXPECT_EQ(net::ClaimFreePortIn(held.port(), held.port()), 0) << "socket type " << type;
  }
}

}  // namespace

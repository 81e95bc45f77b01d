/*
 * Checks that a descriptor held by UniqueFd is closed exactly once, whether its owner ends, is
 * moved from, is assigned to or gives it away. The tests keep the raw number and ask the kernel
 * whether it is still open.
 */
#include "common/net/unique_fd.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

// F_GETFD changes nothing and fails for a number that is not open.
bool IsOpen(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

int NewFd() { return ::eventfd(0, EFD_CLOEXEC); }

TEST(UniqueFd, ClosesOnceWhenItsOwnerEnds) {
  int raw = -1;
  {
    net::UniqueFd fd(NewFd());
    raw = fd.Get();
    ASSERT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));
}

TEST(UniqueFd, MovesLeaveTheSourceEmptyAndCloseNothingTwice) {
  net::UniqueFd first(NewFd());
  const int raw = first.Get();
  net::UniqueFd second(std::move(first));
  EXPECT_FALSE(first.IsValid());
  EXPECT_EQ(second.Get(), raw);

  net::UniqueFd third;
  third = std::move(second);
  EXPECT_FALSE(second.IsValid());
  first = net::UniqueFd();  // the moved-from owners end without touching raw
  second.Reset();
  EXPECT_TRUE(IsOpen(raw));

  EXPECT_EQ(third.Close(), 0);
  EXPECT_FALSE(IsOpen(raw));
  EXPECT_EQ(third.Close(), 0) << "nothing left to close";
  // The number is free again; a later descriptor that reuses it must survive the old owner.
  const int reused = NewFd();
  // The kernel hands out the lowest free number, so reused may equal raw; an owner that still
  // remembered raw would close it here.
  third = net::UniqueFd();
  EXPECT_TRUE(IsOpen(reused));
  ::close(reused);
}

TEST(UniqueFd, AssignmentClosesWhatWasHeldAndReleaseGivesItAway) {
  net::UniqueFd fd(NewFd());
  const int before = fd.Get();
  const int other = NewFd();
  fd = net::UniqueFd(other);
  EXPECT_FALSE(IsOpen(before));
  EXPECT_EQ(fd.Get(), other);

  const int released = fd.Release();
  EXPECT_EQ(released, other);
  EXPECT_FALSE(fd.IsValid());
  fd.Reset(NewFd());
  // Closes the new descriptor only; the released one is no longer known to fd.
  fd.Reset();
  EXPECT_TRUE(IsOpen(released)) << "a released descriptor belongs to the caller";
  ::close(released);
}

}  // namespace

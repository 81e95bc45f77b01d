#include "platform/named_mutex.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(NamedMutex, ExcludesASecondHolderInTheSameFolderOnly) {
  testsupport::TempDir a, b;
  platform::NamedMutex first, second, other;
  ASSERT_TRUE(first.TryAcquire("VornSvr", a.path()));
  EXPECT_FALSE(second.TryAcquire("VornSvr", a.path()));
  EXPECT_TRUE(other.TryAcquire("VornSvr", b.path())) << "another program folder is independent";
  platform::NamedMutex differentName;
  EXPECT_TRUE(differentName.TryAcquire("CustomProtocalOnceMutex", a.path()));
  first.Release();
  EXPECT_TRUE(second.TryAcquire("VornSvr", a.path()));
}

TEST(NamedMutex, IsReleasedWhenTheHoldingProcessDies) {
  testsupport::TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::NamedMutex held;
    char ok = held.TryAcquire("VornSvr", dir.path()) ? '1' : '0';
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  platform::NamedMutex mine;
  EXPECT_FALSE(mine.TryAcquire("VornSvr", dir.path()));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(mine.TryAcquire("VornSvr", dir.path()));
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace

#include "platform/named_mutex.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/other_user.h"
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
  EXPECT_EQ(mine.Why(), platform::NamedMutex::Refusal::kHeld);
  EXPECT_EQ(mine.HolderPid(), child);
  EXPECT_TRUE(mine.HolderIsOwnUser()) << "a second instance of this user";
  EXPECT_NE(mine.WhyText().find("is held by process " + std::to_string(child)), std::string::npos) << mine.WhyText();
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(mine.TryAcquire("VornSvr", dir.path()));
  EXPECT_EQ(mine.Why(), platform::NamedMutex::Refusal::kNone);
  EXPECT_EQ(mine.WhyText(), "");
  ::close(ready[0]);
  ::close(ready[1]);
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The lock file is the owner's alone: nobody else can open it (and so hold it), and one that an
// older program left readable by everybody is narrowed when it is taken.
TEST(NamedMutex, TheLockFileIsTheOwnersAlone) {
  testsupport::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // others may pass through the folder
  const std::string path = platform::NamedMutex::LockFilePath("VornSvr", dir.path());
  {
    platform::NamedMutex made;
    ASSERT_TRUE(made.TryAcquire("VornSvr", dir.path()));
    EXPECT_EQ(ModeOf(path), 0600u);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  platform::NamedMutex taken;
  ASSERT_TRUE(taken.TryAcquire("VornSvr", dir.path()));
  EXPECT_EQ(ModeOf(path), 0600u);
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "another user's try needs root";
  EXPECT_EQ(testsupport::OpenAsOtherUser(path), EACCES);
}

// A user who got hold of a lock file (one an older program left readable) and holds a shared lock
// on it keeps the program out, but not silently: the refusal names the process and its user.
TEST(NamedMutex, AnotherUsersLockIsNamedAsTheReason) {
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "another user needs root";
  testsupport::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string path = platform::NamedMutex::LockFilePath("CustomProtocalOnceMutex", dir.path());
  std::ofstream(path).close();
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  testsupport::OtherUserSharedLock other(path);
  ASSERT_TRUE(other.Held());
  platform::NamedMutex mine;
  EXPECT_FALSE(mine.TryAcquire("CustomProtocalOnceMutex", dir.path()));
  EXPECT_EQ(mine.Why(), platform::NamedMutex::Refusal::kHeld);
  EXPECT_EQ(mine.HolderPid(), other.Pid());
  EXPECT_FALSE(mine.HolderIsOwnUser());
  EXPECT_EQ(mine.WhyText(),
            "the lock file " + path + " is held by process " + std::to_string(other.Pid()) + " of user nobody");
  EXPECT_EQ(ModeOf(path), 0600u) << "no other user opens it again";
}

// Lock files in a folder that others can write could be replaced under the program: such a
// folder, a lock file of another owner and a link in its place are refused, each with its reason.
TEST(NamedMutex, AFolderOthersCanWriteOrAForeignLockFileIsRefused) {
  testsupport::TempDir dir;
  const std::string path = platform::NamedMutex::LockFilePath("VornSvr", dir.path());
  platform::NamedMutex mutex;
  for (const mode_t mode : {0777, 0775, 0757}) {
    ASSERT_EQ(::chmod(dir.path().c_str(), mode), 0);
    EXPECT_FALSE(mutex.TryAcquire("VornSvr", dir.path())) << std::oct << mode;
    EXPECT_EQ(mutex.Why(), platform::NamedMutex::Refusal::kUnsafe);
    EXPECT_EQ(mutex.WhyText(), "the folder " + dir.path() +
                                   " can be written by other users, who could replace its lock files (chmod go-w " +
                                   dir.path() + ")");
  }
  EXPECT_EQ(ModeOf(path), 0u) << "nothing was made there";

  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), path.c_str()), 0);
  EXPECT_FALSE(mutex.TryAcquire("VornSvr", dir.path()));
  EXPECT_EQ(mutex.Why(), platform::NamedMutex::Refusal::kUnsafe);
  EXPECT_NE(mutex.WhyText().find("cannot be opened"), std::string::npos) << mutex.WhyText();
  EXPECT_EQ(ModeOf(dir / "elsewhere"), 0u) << "the link was not followed";
  ASSERT_EQ(::unlink(path.c_str()), 0);

  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "a file of another owner needs root";
  std::ofstream(path).close();
  ASSERT_EQ(::chown(path.c_str(), testsupport::OtherUserId(), testsupport::OtherUserId()), 0);
  EXPECT_FALSE(mutex.TryAcquire("VornSvr", dir.path()));
  EXPECT_EQ(mutex.Why(), platform::NamedMutex::Refusal::kUnsafe);
  EXPECT_EQ(mutex.WhyText(), "the lock file " + path + " belongs to nobody");
}

}  // namespace

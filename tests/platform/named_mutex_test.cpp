#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <optional>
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

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// A user who got hold of a lock file (one an older program left readable) and holds a lock on it,
// or who owns the file, keeps nobody out of a folder of the owner's own: the file is made afresh,
// the owner's alone, and the old one stays with whoever holds it. A second instance of the owner
// is still kept out.
TEST(NamedMutex, AnotherUsersLockFileIsReplacedInTheOwnersFolder) {
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "another user needs root";
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held by another user" : "owned by another user");
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string path = platform::NamedMutex::LockFilePath("CustomProtocalOnceMutex", dir.path());
    std::ofstream(path).close();
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    if (!held) {
      ASSERT_EQ(::chown(path.c_str(), testsupport::OtherUserId(), testsupport::OtherUserId()), 0);
    }
    const ino_t old = StatOf(path).st_ino;
    std::optional<testsupport::OtherUserSharedLock> other;
    if (held) {
      other.emplace(path);
      ASSERT_TRUE(other->Held());
    }
    platform::NamedMutex mine;
    EXPECT_TRUE(mine.TryAcquire("CustomProtocalOnceMutex", dir.path())) << mine.WhyText();
    EXPECT_EQ(mine.Why(), platform::NamedMutex::Refusal::kNone);
    // Made afresh: the old file is still open in the holder (its number is not free for the new
    // one), and a foreign owner's file gives way to one of the owner's.
    if (held) {
      EXPECT_NE(StatOf(path).st_ino, old);
    }
    EXPECT_EQ(StatOf(path).st_uid, ::geteuid());
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(testsupport::OpenAsOtherUser(path), EACCES) << "no other user opens it again";
    platform::NamedMutex second;
    EXPECT_FALSE(second.TryAcquire("CustomProtocalOnceMutex", dir.path()));
    EXPECT_EQ(second.Why(), platform::NamedMutex::Refusal::kHeld);
    EXPECT_TRUE(second.HolderIsOwnUser());
  }
}

// Where the lock file cannot be replaced (a folder of root's, to another user), another user's
// lock keeps the program out, but not silently: the refusal names the process and its user.
TEST(NamedMutex, AnotherUsersLockIsNamedWhereTheFileCannotBeReplaced) {
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "another user needs root";
  testsupport::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string path = platform::NamedMutex::LockFilePath("VornSvr", dir.path());
  std::ofstream(path).close();
  ASSERT_EQ(::chown(path.c_str(), testsupport::OtherUserId(), testsupport::OtherUserId()), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_SH | LOCK_NB), 0);
  // The other user tries in a child and reports what it found.
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string found = "no other user";
    if (::setgid(testsupport::OtherUserId()) == 0 && ::setuid(testsupport::OtherUserId()) == 0) {
      platform::NamedMutex theirs;
      found = theirs.TryAcquire("VornSvr", dir.path()) ? "taken" : theirs.WhyText();
    }
    (void)!::write(report[1], found.data(), found.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string found;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) found.append(buffer, static_cast<size_t>(n));
  ::close(report[0]);
  ::waitpid(child, nullptr, 0);
  ::close(held);
  EXPECT_EQ(found, "the lock file " + path + " is held by process " + std::to_string(::getpid()) + " of user " +
                       testsupport::UserNameOf(::getuid()));
}

// Lock files in a folder that others can write could be replaced under the program: such a
// folder and a link in the lock file's place are refused, each with its reason.
TEST(NamedMutex, AFolderOthersCanWriteOrALinkIsRefused) {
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
}

}  // namespace

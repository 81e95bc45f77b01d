// The display a window test takes: the one ctest allocated it, or a turn on $DISPLAY where ctest
// allocated none, which a process started under a turn does not wait for again.

#include "tests/support/test_display.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/thread_state.h"
#include "tests/support/virtual_display.h"

namespace {

constexpr int kDeadlineMs = 30000;

TEST(TestDisplay, TakesTheDisplayCtestAllocated) {
  struct Case {
    const char* types;
    const char* allocation;
    const char* display;  // DISPLAY afterwards
  };
  const Case cases[] = {
      {"display", "id:d1234,slots:1", ":1234"}, {"gpu,display", "id:d77,slots:1", ":77"},
      {"gpu", "id:d1234,slots:1", ":5"},      // no display among the types
      {"display", "id:x1234,slots:1", ":5"},  // an id of another kind
      {"display", "id:d,slots:1", ":5"},      // no number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.types) + " " + c.allocation);
    testsupport::ScopedEnv display("DISPLAY", ":5");
    testsupport::ScopedEnv turn("VORN_TEST_DISPLAY_TURN", ":5");  // no turn taken on :5 here
    testsupport::ScopedEnv count("CTEST_RESOURCE_GROUP_COUNT", "2");
    testsupport::ScopedEnv first("CTEST_RESOURCE_GROUP_0", "other");
    testsupport::ScopedEnv second("CTEST_RESOURCE_GROUP_1", c.types);
    testsupport::ScopedEnv allocation("CTEST_RESOURCE_GROUP_1_DISPLAY", c.allocation);
    testsupport::TakeTestDisplay(false);
    EXPECT_STREQ(std::getenv("DISPLAY"), c.display);
  }
}

// A byte from the pipe within the deadline; 0 when none came.
char ReadByte(int fd) {
  pollfd wait{fd, POLLIN, 0};
  char byte = 0;
  if (::poll(&wait, 1, kDeadlineMs) != 1 || ::read(fd, &byte, 1) != 1) return 0;
  return byte;
}

// A child that takes its turn on the display, tells the parent by writing its letter, and holds
// the turn until its go pipe closes; a child of its own started under the turn takes it first
// (and would wait for good, were it to wait for a turn).
pid_t StartTurnTaker(char letter, int tell, int go, std::initializer_list<int> notItsOwn) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const int fd : notItsOwn) ::close(fd);
  testsupport::TakeTestDisplay(false);
  const pid_t inner = ::fork();
  if (inner == 0) {
    // As a process the test started anew: the inherited lock is no turn of its own.
    testsupport::TakeTestDisplay(false);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(inner, &status, 0);
  if (::write(tell, &letter, 1) != 1) ::_exit(1);
  char byte = 0;
  while (::read(go, &byte, 1) > 0) {
  }
  ::_exit(0);
}

TEST(TestDisplay, WindowTestsOnOneDisplayTakeTurnsWhereCtestAllocatedNone) {
  const testsupport::VirtualDisplay server(320, 240, kDeadlineMs);
  ASSERT_TRUE(server.Ok()) << server.Output();
  testsupport::ScopedEnv display("DISPLAY", ":" + server.Number());
  testsupport::ScopedEnv noTurn("VORN_TEST_DISPLAY_TURN", nullptr);
  testsupport::ScopedEnv noGroups("CTEST_RESOURCE_GROUP_COUNT", nullptr);
  int tell[2];
  int goFirst[2];
  int goSecond[2];
  ASSERT_EQ(::pipe(tell), 0);
  ASSERT_EQ(::pipe(goFirst), 0);

  const pid_t first = StartTurnTaker('A', tell[1], goFirst[0], {goFirst[1]});
  ASSERT_GT(first, 0);
  ::close(goFirst[0]);
  EXPECT_EQ(ReadByte(tell[0]), 'A') << "the first takes its turn, and so does what it starts";

  ASSERT_EQ(::pipe(goSecond), 0);
  const pid_t second = StartTurnTaker('B', tell[1], goSecond[0], {goFirst[1], goSecond[1]});
  ASSERT_GT(second, 0);
  ::close(goSecond[0]);
  EXPECT_TRUE(testsupport::WaitUntilInSyscall(second, second, {SYS_flock}, kDeadlineMs))
      << "the second waits for the first's turn";
  ::close(goFirst[1]);
  EXPECT_EQ(ReadByte(tell[0]), 'B') << "the second's turn comes once the first ended";
  ::close(goSecond[1]);

  for (const pid_t pid : {first, second}) {
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ::close(tell[0]);
  ::close(tell[1]);
}

}  // namespace

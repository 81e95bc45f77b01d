// What a toolkit test leaves running and what that writes to the user's folders after the test
// process ended, as the web engine's processes and a session bus's launcher do, stays nowhere:
// the test main waits for it and removes the folders then (tests/support/process_sandbox.h).
// process_sandbox_test.sh runs this test in a temporary folder of its own and checks from outside
// that nothing is left there.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

extern char** environ;

namespace {

TEST(ProcessSandbox, AWriterLeftRunningWritesToTheUserFoldersAfterTheTestProcessEnded) {
  if (!std::getenv("VORN_LATE_WRITER")) GTEST_SKIP() << "run by process_sandbox_test.sh";
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  // The writer reads its standard input, which ends when this process has ended (it holds the
  // only writing end), and then writes to the cache folder, as the web engine's processes do, and
  // to the home folder, as the launcher of a session bus does.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  char shell[] = "/bin/sh";
  char flag[] = "-c";
  char script[] =
      "cat >/dev/null; mkdir -p \"$XDG_CACHE_HOME/late\" \"$HOME/.dbus/session-bus\" && "
      "echo late >\"$XDG_CACHE_HOME/late/file\" && echo late >\"$HOME/.dbus/session-bus/late\"";
  char* argv[] = {shell, flag, script, nullptr};
  pid_t writer = 0;
  EXPECT_EQ(posix_spawn(&writer, shell, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
}

// A daemon the test started (the toolkit's session bus is one) would run on after the test for
// good: it is stopped when the test process ends, not after a wait (every window test starts one).
// It writes its process id where process_sandbox_test.sh looks afterwards.
TEST(ProcessSandbox, AProcessStillRunningWhenTheWaitEndsIsStopped) {
  const char* pidFile = std::getenv("VORN_LINGERER_PID_FILE");
  if (!pidFile) GTEST_SKIP() << "run by process_sandbox_test.sh";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // A session of its own, and neither standard input nor output of this process: nothing ends it.
  // It tells its process id through the pipe and closes it before it sleeps, so the pipe ends then.
  const std::string writer = std::to_string(fds[1]);
  const std::string script = "setsid sh -c 'echo $$ >&3; exec sleep 600 3>&- " + writer + ">&-' 3>&" + writer +
                             " </dev/null >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(script.c_str()), 0);
  ::close(fds[1]);
  std::string pid;
  char buffer[32];
  for (ssize_t got = 0; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) pid.append(buffer, got);
  ::close(fds[0]);
  ASSERT_FALSE(pid.empty());
  std::ofstream(pidFile) << pid;
}

}  // namespace

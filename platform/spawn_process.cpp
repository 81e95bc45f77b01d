#include "platform/spawn_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/clock.h"

extern char** environ;

namespace platform {

namespace {

// Frees the spawn attributes and file actions on every path.
struct SpawnSetup {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  int output = -1;  // the file the child's output is appended to, closed here once it has started
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    if (output >= 0) ::close(output);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

pid_t SpawnProcess(const std::vector<std::string>& argv, const SpawnOptions& options) {
  if (argv.empty() || argv[0].empty()) return -1;
  SpawnSetup setup;

  // The service blocks its stop signals and ignores SIGPIPE; a child starts afresh.
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&defaults, signal);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (options.newSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&setup.attributes, flags);
  posix_spawnattr_setsigmask(&setup.attributes, &none);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);

  // Opened here, so that a file that cannot be opened fails the start rather than the child.
  if (!options.appendOutputTo.empty()) {
    setup.output = ::open(options.appendOutputTo.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (setup.output < 0) return -1;
    posix_spawn_file_actions_adddup2(&setup.actions, setup.output, 1);
    posix_spawn_file_actions_adddup2(&setup.actions, setup.output, 2);
  }
  // Sockets and files of this process stay here: a child that outlives it must not keep its
  // ports bound.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  if (options.quietOutput) posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);

  std::vector<std::string> copies = argv;
  std::vector<char*> pointers;
  for (std::string& text : copies) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  const auto spawn = options.searchPath ? posix_spawnp : posix_spawn;
  if (spawn(&pid, copies[0].c_str(), &setup.actions, &setup.attributes, pointers.data(), environ) != 0) return -1;
  return pid;
}

std::optional<int> WaitProcess(pid_t pid, int64_t timeoutMs, const Clock& clock) {
  const int64_t end = clock.NowMs() + timeoutMs;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (clock.NowMs() >= end) return std::nullopt;
    // Polled in real time; the limit is clock time, so a test can let it pass quickly.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void KillProcess(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace platform

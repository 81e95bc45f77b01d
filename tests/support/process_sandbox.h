#pragma once
// User folders of a test process with windows that outlive everything the process starts. The web
// engine keeps its storage and cache under the user's data and cache folders ($XDG_DATA_HOME,
// $XDG_CACHE_HOME, read once per process), and its own processes write there until after the test
// process has ended, so a folder that the test, or the test process at its end, removed comes back;
// the session bus the toolkit starts on a display without one notes its address in the home folder
// ($HOME/.dbus/session-bus). So the test runs in a child process whose home folder and user
// folders ($HOME, $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME, $XDG_STATE_HOME) are in a
// temporary folder of this process; this process is the reaper of what the child leaves running.
// When the child has ended it ends that at once (SIGTERM; SIGKILL to what still runs
// kLeftoverWaitMs later, VORN_LEFTOVER_WAIT_MS when set): a session bus the toolkit started would
// run on for good, and a wait for it would hold every test. Then it removes the folder and ends as
// the child ended. The toolkit tests' main, the tests that run the desktop program and the
// benchmark drivers with windows start in it.

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "tests/support/temp_dir.h"

namespace testsupport {

constexpr int kLeftoverWaitMs = 30000;

// Reaps every child of this process until none is left or the deadline passes; false then.
// SIGCHLD is blocked, so each end is taken as it comes.
inline bool ReapAllChildren(const sigset_t& childSignal, int deadlineMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  for (;;) {
    pid_t reaped = 0;
    while ((reaped = ::waitpid(-1, nullptr, WNOHANG)) > 0) {
    }
    if (reaped < 0 && errno == ECHILD) return true;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const timespec wait{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
    ::sigtimedwait(&childSignal, nullptr, &wait);
  }
}

// Sends the signal to every child of this process (its orphaned descendants are children of it).
inline void SignalAllChildren(int signal) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* stat = std::fopen(path, "r");
    if (stat == nullptr) continue;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so read after the last ")".
    const char* close = read ? std::strrchr(line, ')') : nullptr;
    char state = 0;
    int parent = 0;
    if (close != nullptr && std::sscanf(close + 1, " %c %d", &state, &parent) == 2 && parent == self) {
      ::kill(pid, signal);
    }
  }
  ::closedir(proc);
}

inline int LeftoverWaitMs() {
  const char* wait = std::getenv("VORN_LEFTOVER_WAIT_MS");
  return wait != nullptr && std::atoi(wait) > 0 ? std::atoi(wait) : kLeftoverWaitMs;
}

// Returns in the child, with HOME (an empty folder) and the XDG user folders below it set; never
// returns in this process. Returns at once, in this process, when the folder or the child cannot
// be made.
inline void RunInUserFolderSandbox() {
  static TempDir* folder = new TempDir;  // removed by this process before it ends
  const std::string home = folder->path().empty() ? std::string() : *folder / "home";
  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigset_t before;
  if (home.empty() || ::mkdir(home.c_str(), 0700) != 0 || ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0 ||
      ::sigprocmask(SIG_BLOCK, &childSignal, &before) != 0) {
    return;
  }
  const pid_t child = ::fork();
  if (child <= 0) {
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (child == 0) {
      ::prctl(PR_SET_CHILD_SUBREAPER, 0);
      ::setenv("HOME", home.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
      ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
      ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    }
    return;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // What the test left running is ended now. A process that ends may start another first (a bus
  // starting a service it was asked for), so the signal goes out again until none is left.
  const int waitMs = LeftoverWaitMs();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    SignalAllChildren(SIGTERM);
    ended = ReapAllChildren(childSignal, 100);
  }
  if (!ended) {
    std::fprintf(stderr, "processes the test left did not end within %d ms of SIGTERM: killed\n", waitMs);
    for (int round = 0; round < 5 && !ended; ++round) {
      SignalAllChildren(SIGKILL);
      ended = ReapAllChildren(childSignal, 1000);
    }
  }
  delete folder;
  if (WIFSIGNALED(status)) {
    ::signal(WTERMSIG(status), SIG_DFL);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::raise(WTERMSIG(status));
  }
  std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace testsupport

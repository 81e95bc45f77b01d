#pragma once
// A desktop program (Vorn, the gallery) started as a child process with its standard output and
// error in a pipe, so a test (or benchmark) can wait for a line it prints and for its end without
// polling: reads wait on the pipe, the end on a process file descriptor.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

class DesktopProcess {
 public:
  // Starts argv[0] with this process's environment, where the given NAME=value entries replace
  // or add variables and a bare NAME removes one; in workingFolder when it is given, else in this
  // process's working folder.
  DesktopProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& workingFolder = {}) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const std::string& change : env) {
        const std::string name = change.substr(0, change.find('=')) + "=";
        replaced |= entry.compare(0, name.size(), name) == 0;
      }
      if (!replaced) entries.push_back(entry);
    }
    for (const std::string& change : env) {
      if (change.find('=') != std::string::npos) entries.push_back(change);
    }
    std::vector<char*> envp;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    // The program starts with every signal at its default and none blocked, whatever the test's
    // own starter ignored (a command started in the background ignores Ctrl-C, and a shell cannot
    // catch a signal it was started ignoring).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&pid_, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    output_ = fds[0];
    if (pid_ > 0) pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  }

  ~DesktopProcess() {
    if (pid_ > 0 && !exitStatus_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
    if (pidfd_ >= 0) ::close(pidfd_);
  }
  DesktopProcess(const DesktopProcess&) = delete;
  DesktopProcess& operator=(const DesktopProcess&) = delete;

  bool Started() const { return pid_ > 0 && pidfd_ >= 0; }
  pid_t Pid() const { return pid_; }
  // Everything the program wrote so far.
  const std::string& Output() const { return text_; }
  // The read end of the output pipe, for a poll over several programs; -1 once it has ended.
  int OutputDescriptor() const { return output_; }

  // Waits until the output holds the text; false when the program ends or the time runs out first.
  bool WaitForOutput(const std::string& text, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (text_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadMore(static_cast<int>(left.count()))) return text_.find(text) != std::string::npos;
    }
    return true;
  }

  // Waits up to timeoutMs for more output and appends it; false at the end of the output or
  // when nothing came.
  bool ReadMore(int timeoutMs) {
    if (output_ < 0) return false;
    pollfd p{output_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got <= 0) {
      ::close(output_);
      output_ = -1;
      return false;
    }
    text_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  // Waits for the program to end; its exit code (128 + signal for a signal), or nothing when it
  // still runs when the time is up. Its output is read meanwhile, as a terminal would: a program
  // whose output pipe is full waits in its write and would never end.
  std::optional<int> WaitForExit(int timeoutMs) {
    if (exitStatus_) return exitStatus_;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd p[2] = {{pidfd_, POLLIN, 0}, {output_, POLLIN, 0}};
      if (::poll(p, output_ >= 0 ? 2 : 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0)
        return std::nullopt;
      if (p[0].revents != 0) break;
      ReadMore(0);
    }
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    DrainOutput();
    return exitStatus_;
  }

 private:
  void DrainOutput() {
    char buffer[4096];
    while (output_ >= 0) {
      pollfd p{output_, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) return;
      const ssize_t got = ::read(output_, buffer, sizeof buffer);
      if (got <= 0) return;
      text_.append(buffer, static_cast<size_t>(got));
    }
  }

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int output_ = -1;
  std::string text_;
  std::optional<int> exitStatus_;
};

}  // namespace testsupport

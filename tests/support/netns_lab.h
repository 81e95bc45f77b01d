#pragma once
// Network namespaces for tests of real gateways: a lab makes namespaces whose names carry this
// process's id (two runs at once never collide), runs commands inside them, and deletes every
// namespace it made when it goes (and with them their links and firewall rules), also when a test
// fails. Namespaces that a lab of a process no longer running left behind (a killed run) are
// removed when the next lab starts. Commands run with an argument vector, never through a shell.
//
// Code of this process enters a namespace through InNamespace: a thread of its own that joins the
// namespace, so sockets it makes (and threads it starts) live there.

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/wait_until.h"

extern char** environ;

namespace testsupport {

// The exit status and output (standard output and error) of one command.
struct CommandResult {
  int status = -1;  // the exit code; -1 when it could not run or was killed
  std::string output;
  bool Ok() const { return status == 0; }
};

inline CommandResult RunCommand(const std::vector<std::string>& argv) {
  CommandResult result;
  int pipeFds[2];
  if (argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned == 0) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
      result.output.append(buffer, static_cast<size_t>(got));
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  } else {
    result.output = argv[0] + ": " + std::strerror(spawned);
  }
  ::close(pipeFds[0]);
  return result;
}

// Runs fn on a thread that has joined the network namespace; false when it could not join.
inline bool InNamespace(const std::string& name, const std::function<void()>& fn) {
  bool joined = false;
  std::thread thread([&] {
    const int fd = ::open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    joined = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    if (joined) fn();
  });
  thread.join();
  return joined;
}

// A program running in the background with its output in a file; ended (SIGTERM, then SIGKILL
// after a while) when the object goes.
class LabProcess {
 public:
  LabProcess(const std::vector<std::string>& argv, const std::string& outputPath) : output_(outputPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~LabProcess() { Stop(); }
  LabProcess(const LabProcess&) = delete;
  LabProcess& operator=(const LabProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running() {
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
  }
  const std::string& OutputPath() const { return output_; }
  // SIGTERM, up to timeoutMs of real time to end, then SIGKILL; true when it ended on its own.
  bool Stop(int timeoutMs = 5000) {
    if (pid_ <= 0) return true;
    ::kill(pid_, SIGTERM);
    const bool ended = WaitUntil([this] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, timeoutMs);
    if (!ended) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    return ended;
  }

 private:
  std::string output_;
  pid_t pid_ = -1;
};

class NetnsLab {
 public:
  static constexpr const char* kPrefix = "vornlab-";

  NetnsLab() : tag_(std::string(kPrefix) + std::to_string(::getpid()) + "-") { RemoveStale(); }
  ~NetnsLab() { RemoveAll(); }
  NetnsLab(const NetnsLab&) = delete;
  NetnsLab& operator=(const NetnsLab&) = delete;

  // Why namespaces cannot be made here; empty when they can (it makes and deletes one to know).
  static std::string WhyNoNamespaces() {
    if (::geteuid() != 0)
      return "network namespaces need root, and this test runs as user " + std::to_string(::geteuid());
    const std::string probe = std::string(kPrefix) + std::to_string(::getpid()) + "-probe";
    const CommandResult made = RunCommand({"ip", "netns", "add", probe});
    if (!made.Ok()) {
      std::string output = made.output;
      std::replace(output.begin(), output.end(), '\n', ' ');  // one line
      return "\"ip netns add\" fails here: " + output;
    }
    RunCommand({"ip", "netns", "del", probe});
    return {};
  }

  // The full name of one of this lab's namespaces.
  std::string Name(const std::string& shortName) const { return tag_ + shortName; }
  // Makes the namespace with its loopback up; false (with the reason in Failure) on failure.
  bool Add(const std::string& shortName) {
    const std::string name = Name(shortName);
    if (!Run({"ip", "netns", "add", name})) return false;
    made_.push_back(name);
    return Run({"ip", "-n", name, "link", "set", "lo", "up"});
  }
  // Runs a command; on failure keeps the command and its output for Failure.
  bool Run(const std::vector<std::string>& argv) {
    const CommandResult result = RunCommand(argv);
    if (result.Ok()) return true;
    std::string line;
    for (const std::string& arg : argv) line += arg + " ";
    failure_ += line + "-> " + std::to_string(result.status) + ": " + result.output + "\n";
    return false;
  }
  // A command inside one of the lab's namespaces.
  bool Exec(const std::string& shortName, std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"ip", "netns", "exec", Name(shortName)});
    return Run(argv);
  }
  // The argument vector that starts a program inside one of the namespaces.
  std::vector<std::string> Launcher(const std::string& shortName) const {
    return {"ip", "netns", "exec", Name(shortName)};
  }
  const std::string& Failure() const { return failure_; }

  void RemoveAll() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) RunCommand({"ip", "netns", "del", *it});
    made_.clear();
  }

 private:
  // Namespaces of labs whose process has ended.
  static void RemoveStale() {
    const CommandResult list = RunCommand({"ip", "netns", "list"});
    size_t pos = 0;
    while (pos < list.output.size()) {
      size_t end = list.output.find('\n', pos);
      if (end == std::string::npos) end = list.output.size();
      const std::string line = list.output.substr(pos, end - pos);
      pos = end + 1;
      if (line.rfind(kPrefix, 0) != 0) continue;
      const std::string name = line.substr(0, line.find(' '));
      const pid_t owner = static_cast<pid_t>(std::atoi(name.c_str() + std::strlen(kPrefix)));
      if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) RunCommand({"ip", "netns", "del", name});
    }
  }

  std::string tag_;
  std::vector<std::string> made_;
  std::string failure_;
};

}  // namespace testsupport

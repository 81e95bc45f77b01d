#pragma once
// The vorn-devnet program (VORN_DEVNET_PATH) started with arguments, its output in a file; killed
// when the test leaves it running.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace testsupport {

// The options that put every server of vorn-devnet on a port the system picks: the program binds
// no port of the system's own.
inline const std::vector<std::string>& EphemeralDevnetPorts() {
  static const std::vector<std::string> ports = {
      "--web-port",           "0", "--user-port",      "0",       "--card-port",    "0", "--fun-port",       "0",
      "--seed-port",          "0", "--version-port",   "0",       "--dir-port",     "0", "--broadcast-port", "0",
      "--log-port",           "0", "--checker-ports",  "0,0,0,0", "--gateway-port", "0", "--ssdp-port",      "0",
      "--download-sink-port", "0", "--ping-sink-port", "0"};
  return ports;
}

class DevnetProcess {
 public:
  DevnetProcess(std::vector<std::string> args, const std::string& output) : output_(output) {
    args.insert(args.begin(), VORN_DEVNET_PATH);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~DevnetProcess() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  DevnetProcess(const DevnetProcess&) = delete;
  DevnetProcess& operator=(const DevnetProcess&) = delete;

  std::string Output() const { return ReadBytes(output_); }
  // Waits (bounded) until the output holds text or the process has ended.
  bool WaitFor(const std::string& text) {
    WaitUntil([&] { return Output().find(text) != std::string::npos || Ended(0); });
    return Output().find(text) != std::string::npos;
  }
  // The exit status once ended within timeoutMs.
  std::optional<int> Ended(int timeoutMs) {
    WaitUntil(
        [&] {
          int status = 0;
          if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
          return status_.has_value();
        },
        timeoutMs);
    return status_;
  }
  void Signal(int sig) { ::kill(pid_, sig); }

 private:
  std::string output_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace testsupport

#pragma once
// The real VornSvr program started in a program folder of its own, with its output in a file, and
// the settings of such a folder written before it starts. Its UPnP discovery goes to the SSDP port
// the test names in VORN_UPNP_SSDP_PORT, or else to a silent port of its own, never to the system's.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "service/foundation/config_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/held_port.h"
#include "tests/support/wait_until.h"

extern char** environ;

namespace servicetest {

constexpr int kDeadlineMs = testsupport::kWaitBoundMs;

using testsupport::ReadBytes;
using testsupport::WaitUntil;

// Sets one configuration value in the config.xml of a service's program folder.
inline bool SetServiceConfig(const std::string& home, const std::string& key, const std::string& value) {
  const char* old = std::getenv("VORN_HOME");
  const std::string saved = old ? old : "";
  ::setenv("VORN_HOME", home.c_str(), 1);
  bool done = false;
  {
    ConfigStore config;
    config.Load();
    done = config.SetString(key, value);
  }
  if (old) {
    ::setenv("VORN_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("VORN_HOME");
  }
  return done;
}

// How a ServiceProcess writes its output, beside the defaults.
struct ServiceOutput {
  // Appended to the file, as the run command and the desktop program hand the service its log
  // (else the file is emptied first).
  bool append = false;
  // The debug lines (VORN_DEBUG=1), which the tests read the service's diagnostics from; off, the
  // service writes what a user's does.
  bool debugLines = true;
  // NAME=value entries for the service's environment.
  std::vector<std::string> environment;
};

// One VornSvr process with its output in a file; killed when the test leaves it running.
class ServiceProcess {
 public:
  // clockScale is the service clock's speed: 100 makes its 5-second pauses take 50 ms. A
  // launcher (such as "ip netns exec NAME") runs the program: its argument vector comes first.
  ServiceProcess(const std::string& home, const std::string& outputPath, const std::string& clockScale = "100",
                 const std::vector<std::string>& launcher = {}, const ServiceOutput& output = {})
      : output_(outputPath) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (entry.rfind("VORN_HOME=", 0) != 0 && entry.rfind("VORN_CLOCK_SCALE=", 0) != 0 &&
          entry.rfind("VORN_DEBUG=", 0) != 0) {
        env.push_back(entry);
      }
    }
    if (output.debugLines) env.push_back("VORN_DEBUG=1");
    env.insert(env.end(), output.environment.begin(), output.environment.end());
    env.push_back("VORN_HOME=" + home);
    env.push_back("VORN_CLOCK_SCALE=" + clockScale);
    if (std::getenv("VORN_UPNP_SSDP_PORT") == nullptr) {
      ssdp_ = std::make_unique<testsupport::HeldPort>(SOCK_DGRAM);
      env.push_back("VORN_UPNP_SSDP_PORT=" + ssdp_->Text());
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = launcher;
    args.push_back(VORNSVR_PATH);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(),
                                     O_WRONLY | O_CREAT | (output.append ? O_APPEND : O_TRUNC), 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ServiceProcess() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  std::string Output() const { return ReadBytes(output_); }
  bool Running() {
    Poll();
    return !status_;
  }
  // The exit status once the process has ended within the time.
  std::optional<int> WaitForExit(int timeoutMs = kDeadlineMs) {
    WaitUntil([this] { return !Running(); }, timeoutMs);
    return status_;
  }
  void Signal(int sig) { ::kill(pid_, sig); }

 private:
  void Poll() {
    if (status_ || pid_ <= 0) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  }

  std::string output_;
  std::unique_ptr<testsupport::HeldPort> ssdp_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace servicetest

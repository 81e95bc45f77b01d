#pragma once
// The processes a test started, found through /proc however far they wandered: every process
// inherits its parent's environment, so a variable the test hands its first process (a marker of
// its own) names all of them, also those that started a session of their own or were handed to
// init. Used to show that a stop leaves nothing behind, and to clean up when it did not; and to
// remove the folders such processes write into (the web engine's processes write the user's data
// folder until a moment after the program that started them has ended) only once they have ended.

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/wait_until.h"

namespace testsupport {

// A marker entry ("NAME=value") unique to this test process and call.
inline std::string ProcessMarker(const char* name = "VORN_TEST_MARKER") {
  static int counter = 0;
  return std::string(name) + "=" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// The state letter of /proc/PID/stat ("Z" for a zombie); "" when the process is gone.
inline std::string ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return {};
  return text.substr(close + 2, 1);
}

// The live processes (zombies left out) whose environment holds exactly the entry.
inline std::vector<int> ProcessesWithEnvironment(const std::string& entry) {
  std::vector<int> found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  while (const dirent* item = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(item->d_name, &end, 10);
    if (end == item->d_name || *end != '\0' || pid == ::getpid()) continue;
    std::ifstream file("/proc/" + std::string(item->d_name) + "/environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (size_t at = 0; at < environment.size();) {
      size_t next = environment.find('\0', at);
      if (next == std::string::npos) next = environment.size();
      if (environment.compare(at, next - at, entry) == 0) {
        const std::string state = ProcessState(static_cast<int>(pid));
        if (!state.empty() && state != "Z") found.push_back(static_cast<int>(pid));
        break;
      }
      at = next + 1;
    }
  }
  ::closedir(proc);
  return found;
}

// The command lines of the processes, one a line, for a failure message.
inline std::string DescribeProcesses(const std::vector<int>& pids) {
  std::string text;
  for (const int pid : pids) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (char& c : line) {
      if (c == '\0') c = ' ';
    }
    text += std::to_string(pid) + ": " + line + "\n";
  }
  return text;
}

// Waits until no live process carries the entry; "" then, else the command lines of those that
// still run when the time is up.
inline std::string WaitForMarkedProcessesToEnd(const std::string& entry, int timeoutMs = kWaitBoundMs) {
  std::vector<int> left;
  WaitUntil(
      [&] {
        left = ProcessesWithEnvironment(entry);
        return left.empty();
      },
      timeoutMs);
  return DescribeProcesses(left);
}

// Ends every process that carries the entry when it goes out of scope, so a test that failed
// leaves nothing running, and returns once they have ended: a process killed a moment ago may
// still be in a write, and one may start another meanwhile (it carries the entry too, and is
// killed in turn). Declared after the folders the processes write into, it goes before them.
class MarkedProcessesReaper {
 public:
  explicit MarkedProcessesReaper(std::string entry) : entry_(std::move(entry)) {}
  ~MarkedProcessesReaper() {
    WaitUntil([&] {
      const std::vector<int> left = ProcessesWithEnvironment(entry_);
      for (const int pid : left) ::kill(pid, SIGKILL);
      return left.empty();
    });
  }
  MarkedProcessesReaper(const MarkedProcessesReaper&) = delete;
  MarkedProcessesReaper& operator=(const MarkedProcessesReaper&) = delete;

 private:
  const std::string entry_;
};

}  // namespace testsupport

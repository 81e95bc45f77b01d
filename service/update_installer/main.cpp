// vorn-update: the installing step of an update, started by the service's updater, which then
// ends. It waits for the service process to end, puts the unpacked update into the program
// folder (all or nothing, staged_install.h), removes the unpacked files and starts the service
// again, whether or not the installation went through.
//
//   vorn-update --wait-pid PID --from UNPACKED_FOLDER --to PROGRAM_FOLDER --restart SERVICE_PROGRAM
//               [--wait-ms MS]
//
// Exit status: 0 installed and restarted; 1 nothing installed (or the restart failed); 2 usage.

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "platform/spawn_process.h"
#include "service/update_installer/staged_install.h"

namespace {

constexpr long kDefaultWaitMs = 60000;

void Say(const std::string& line) {
  std::printf("vorn-update: %s\n", line.c_str());
  std::fflush(stdout);
}

int Usage(const std::string& problem) {
  std::fprintf(
      stderr,
      "vorn-update: %s\n"
      "usage: vorn-update --wait-pid PID --from UNPACKED_FOLDER --to PROGRAM_FOLDER --restart SERVICE_PROGRAM\n"
      "                   [--wait-ms MS]\n",
      problem.c_str());
  return 2;
}

bool ReadNumber(const std::string& text, long& number) {
  char* end = nullptr;
  errno = 0;
  number = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && errno == 0 && number > 0;
}

// Gone, or a zombie waiting for its parent: either way it holds nothing any more.
bool ProcessEnded(pid_t pid) {
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

bool WaitForEnd(pid_t pid, long waitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!ProcessEnded(pid)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; i += 2) {
    const std::string name = argv[i];
    if (name != "--wait-pid" && name != "--from" && name != "--to" && name != "--restart" && name != "--wait-ms") {
      return Usage("unknown option " + name);
    }
    if (i + 1 >= argc) return Usage("missing value after " + name);
    options[name] = argv[i + 1];
  }
  long pid = 0;
  long waitMs = kDefaultWaitMs;
  if (!ReadNumber(options["--wait-pid"], pid)) return Usage("--wait-pid needs a process id");
  if (options.count("--wait-ms") && !ReadNumber(options["--wait-ms"], waitMs)) return Usage("--wait-ms needs a number");
  const std::string from = options["--from"];
  const std::string to = options["--to"];
  const std::string restart = options["--restart"];
  if (from.empty() || to.empty() || restart.empty()) return Usage("--from, --to and --restart are needed");

  if (!WaitForEnd(static_cast<pid_t>(pid), waitMs)) {
    Say("the service (process " + std::to_string(pid) + ") did not end; nothing installed");
    return 1;
  }

  std::string error;
  const bool installed = InstallStagedFiles(from, to, error);
  Say(installed ? "installed the update into " + to : "nothing installed: " + error);
  std::error_code ignored;
  std::filesystem::remove_all(from, ignored);

  if (platform::SpawnProcess({restart}, {true, false}) < 0) {
    Say("cannot start " + restart);
    return 1;
  }
  Say("started " + restart);
  return installed ? 0 : 1;
}

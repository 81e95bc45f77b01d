/*
 * Starts programs that run on independently of the caller, and looks up executables on PATH. The
 * SpawnDetached forms differ only in the log file and callback they pass to Detach, which gives
 * each started child its own waiting thread.
 */
#include "platform/program_launcher.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/spawn_process.h"
#include "platform/thread_name.h"

namespace platform {

namespace {

bool Detach(const std::vector<std::string>& argv, const std::string& logFile, ProgramEnded ended) {
  const pid_t pid =
      SpawnProcess(argv, {.newSession = true, .quietOutput = false, .searchPath = true, .appendOutputTo = logFile});
  if (pid <= 0) return false;
  // The child is nobody's to wait for: a small thread reaps it so that it leaves no zombie.
  std::thread([pid, ended = std::move(ended)] {
    NameThisThread("child-reaper");
    int status = 0;
    pid_t reaped = -1;
    // A signal can interrupt the wait while the child still runs, so EINTR waits again; after
    // another error reaped stays -1 and ended is not called.
    while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (reaped == pid && ended) ended(status);
  }).detach();
  return true;
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& argv) { return Detach(argv, {}, ProgramEnded()); }

bool SpawnDetachedWatched(const std::vector<std::string>& argv, ProgramEnded ended) {
  return Detach(argv, {}, std::move(ended));
}

bool SpawnDetachedLogged(const std::vector<std::string>& argv, const std::string& logFile) {
  // Detach takes an empty name as no log, so it is refused here.
  return !logFile.empty() && Detach(argv, logFile, ProgramEnded());
}

std::string FindProgramOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  if (!path) return {};
  const std::string folders = path;
  size_t start = 0;
  // With "/usr/bin:/bin" (size 13), start goes 0, 9, 14 and the loop ends. Empty entries are
  // skipped.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      const std::string candidate = folder + "/" + name;
      struct stat st {};
      // Folders can pass X_OK too, hence the regular file test.
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return {};
}

bool OpenWithDesktop(const std::string& address, const ProgramLauncher& launch) {
  return launch({"xdg-open", address});
}

}  // namespace platform

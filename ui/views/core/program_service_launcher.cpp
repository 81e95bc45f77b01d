/*
 * Starts, finds and ends one service process without keeping its process id. IsRunning and Stop
 * look the process up anew by program path and folder, so a service started by someone else is
 * found too, and an empty path means there is nothing to run or stop.
 */
#include "ui/views/core/program_service_launcher.h"

#include <utility>
#include <vector>

#include "common/log.h"
#include "platform/program_launcher.h"
#include "ui/core/service_program.h"

ProgramServiceLauncher::ProgramServiceLauncher(std::string servicePath, std::string programDirNative)
    : servicePath_(std::move(servicePath)), programDirNative_(std::move(programDirNative)) {}

bool ProgramServiceLauncher::IsRunning() {
  return !servicePath_.empty() && FindServiceProcessId(servicePath_, programDirNative_) != 0;
}

bool ProgramServiceLauncher::Start() {
  if (servicePath_.empty()) return false;
  const std::vector<std::string> argv{servicePath_, "/run"};
  if (programDirNative_.empty()) return platform::SpawnDetached(argv);
  std::string log = programDirNative_;
  if (log.back() != '/') log += '/';
  log += kServiceLogName;
  if (platform::SpawnDetachedLogged(argv, log)) return true;
  // The first start may have failed because of the log alone, so the start without it decides the
  // result.
  if (!platform::SpawnDetached(argv)) return false;
  LogErrorFormat("Vorn: the service's log %s cannot be written; the service's output goes with this program's\n",
                 log.c_str());
  return true;
}

bool ProgramServiceLauncher::Stop() {
  const int pid = servicePath_.empty() ? 0 : FindServiceProcessId(servicePath_, programDirNative_);
  // No process found counts as stopped.
  return pid == 0 || KillProcessById(pid);
}

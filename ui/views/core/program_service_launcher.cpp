#include "ui/views/core/program_service_launcher.h"

#include <utility>

#include "platform/program_launcher.h"
#include "ui/core/service_program.h"

ProgramServiceLauncher::ProgramServiceLauncher(std::string servicePath, std::string programDirNative)
    : servicePath_(std::move(servicePath)), programDirNative_(std::move(programDirNative)) {}

bool ProgramServiceLauncher::IsRunning() {
  return !servicePath_.empty() && FindServiceProcessId(servicePath_, programDirNative_) != 0;
}

bool ProgramServiceLauncher::Start() {
  return !servicePath_.empty() && platform::SpawnDetached({servicePath_, "/run"});
}

bool ProgramServiceLauncher::Stop() {
  const int pid = servicePath_.empty() ? 0 : FindServiceProcessId(servicePath_, programDirNative_);
  return pid == 0 || KillProcessById(pid);
}

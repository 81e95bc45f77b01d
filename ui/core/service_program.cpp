/*
 * Finds the service program beside the running one, registers it for autostart, and identifies its
 * process by two facts together: the file it runs and the folder lock it holds.
 */
#include "ui/core/service_program.h"

#include <algorithm>
#include <vector>

#include "platform/autostart.h"
#include "platform/named_mutex.h"
#include "platform/process_table.h"
#include "platform/program_dir.h"

std::string ServiceExecutablePath() {
  const std::string self = platform::ExecutablePath();
  const size_t slash = self.rfind('/');
  if (slash == std::string::npos) return {};
  return self.substr(0, slash + 1) + kServiceProgramName;
}

bool SetAutoStart(bool on, const std::string& programHome, const std::string& servicePath) {
  // Only switching on needs a path; an entry can be removed without one.
  if (on && servicePath.empty()) return false;
  return platform::SetAutostartEntry(kServiceProgramName, servicePath, on, programHome);
}

int FindServiceProcessId(const std::string& servicePath, const std::string& programDirNative) {
  const std::vector<int> running = platform::FindProcessesByExecutable(servicePath);
  if (running.empty()) return 0;
  const int holder =
      platform::FindFlockHolder(platform::NamedMutex::LockFilePath(kServiceProgramName, programDirNative));
  // A lock holder that does not run servicePath counts as no service, so its id is never returned.
  return std::find(running.begin(), running.end(), holder) != running.end() ? holder : 0;
}

bool KillProcessById(int pid, int graceMs) { return platform::StopProcess(pid, graceMs); }

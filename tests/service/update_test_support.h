#pragma once
// Update archives for the updater's tests: a .tar.gz made by the system's tar from named files.

#include <sys/wait.h>

#include <map>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/spawn_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace updatetest {

// The bytes of a .tar.gz holding the files (relative path -> bytes; a path may name folders).
// Empty when tar failed.
inline std::string MakeTarGz(const std::map<std::string, std::string>& files) {
  testsupport::TempDir work;
  const std::string source = work / "source";
  for (const auto& [path, bytes] : files) {
    const std::string full = source + "/" + path;
    platform::MakeDirs(full.substr(0, full.rfind('/')));
    if (!platform::WriteFileAtomic(full, bytes, 0755)) return {};
  }
  platform::MakeDirs(source);
  const std::string archive = work / "update.tar.gz";
  const pid_t pid = platform::SpawnProcess({"/bin/tar", "-c", "-z", "-f", archive, "-C", source, "."});
  if (pid < 0) return {};
  const platform::Clock clock;
  const std::optional<int> status = platform::WaitProcess(pid, 30000, clock);
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return {};
  return testsupport::ReadBytes(archive);
}

}  // namespace updatetest

#pragma once
// Outside programs started with an argument vector, never through a shell. The child gets this
// process's environment, none of its open handles beyond standard input, output and error, an
// empty signal mask and default signal dispositions. Waits run on the platform clock.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform {

struct SpawnOptions {
  // The child starts a session of its own, so it outlives this process and its terminal.
  bool newSession = false;
  // The child's standard output goes to /dev/null.
  bool quietOutput = false;
  // argv[0] without a "/" is searched on PATH.
  bool searchPath = false;
  // The child's standard output and error are appended to this file (made, readable by this
  // user only, when missing); "" leaves them this process's. With quietOutput, only its standard
  // error goes there.
  std::string appendOutputTo{};
};

// Starts the program at argv[0] (a path; PATH is searched only with searchPath) with argv. The child's process id,
// or -1 when it could not be started (also when the program is missing or not executable, or the
// file appendOutputTo cannot be opened).
pid_t SpawnProcess(const std::vector<std::string>& argv, const SpawnOptions& options = {});

// Waits up to timeoutMs of clock's time for a child to end and reaps it. Its wait status, or
// nothing when it still runs at the end of the time.
std::optional<int> WaitProcess(pid_t pid, int64_t timeoutMs, const Clock& clock);

// Ends a child at once (SIGKILL) and reaps it.
void KillProcess(pid_t pid);

}  // namespace platform

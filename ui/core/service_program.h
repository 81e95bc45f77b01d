#pragma once
// The desktop program's hold on the service program: where it lies, starting it with the
// desktop session, finding the running service of this program folder and ending it.

#include <string>

inline constexpr const char kServiceProgramName[] = "VornSvr";

// The service program beside the running desktop program (UTF-8 path); "" when the running
// program's path cannot be read.
std::string ServiceExecutablePath();

// on: an autostart entry that starts the service program with the desktop session, for the
// program folder programHome (UTF-8; empty: the service's own folder); off: no entry. True when
// the entry is as asked afterwards.
bool SetAutoStart(bool on, const std::string& programHome, const std::string& servicePath = ServiceExecutablePath());

// The process id of the service that serves the program folder: a process that runs the file
// servicePath (UTF-8) and holds the folder's single-instance lock. 0 when none runs. Never
// found by name alone, so no other program of the same name is taken for it.
int FindServiceProcessId(const std::string& servicePath, const std::string& programDirNative);

// Ends a process: asked to end first, forced after graceMs. True when it is gone.
bool KillProcessById(int pid, int graceMs = 3000);

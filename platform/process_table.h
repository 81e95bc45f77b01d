#pragma once
// The running processes, as /proc shows them: finding a program's processes by the file they
// run, finding who holds a lock file, and ending a process.

#include <string>
#include <vector>

namespace platform {

// Ids of the processes whose executable is the file at nativePath (the same file, compared by
// device and inode, whatever path it was started by), ascending. Processes of other users whose
// executable cannot be read are not listed.
std::vector<int> FindProcessesByExecutable(const std::string& nativePath);

// Id of the process holding an flock on the file at nativePath (from /proc/locks); 0 when
// nobody holds one or the file does not exist.
int FindFlockHolder(const std::string& nativePath);

// True while a process of that id exists (a zombie counts as ended).
bool ProcessExists(int pid);

// Asks the process to end (SIGTERM) and, when it is still there after graceMs, ends it
// (SIGKILL). True when the process is gone. Ids of 0 and below are refused.
bool StopProcess(int pid, int graceMs);

}  // namespace platform

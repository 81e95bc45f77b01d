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

// The on-disk path of a process's executable; "" when it cannot be read (another user's process,
// or an ended one).
std::string ExecutableOf(int pid);

// Ids of the processes that run one of the files at nativePaths or have one mapped (a library
// loaded from it), ascending; files are the same file whatever path names them (device and
// inode), and paths of no file are passed over. Processes whose executable and mappings cannot
// be read are not listed.
std::vector<int> FindProcessesUsingFiles(const std::vector<std::string>& nativePaths);
// The same for one process: true while it runs or has mapped one of those files.
bool ProcessUsesFiles(int pid, const std::vector<std::string>& nativePaths);

// Id of the process holding an flock on the file at nativePath (from /proc/locks, else from the
// processes' descriptors of the file); 0 when nobody holds one or the file does not exist.
int FindFlockHolder(const std::string& nativePath);
// The same from the processes' descriptors of the file alone (their fdinfo "lock:" lines).
int FindFlockHolderByDescriptors(const std::string& nativePath);

// True while a process of that id exists (a zombie counts as ended).
bool ProcessExists(int pid);

// Asks the process to end (SIGTERM) and, when it is still there after graceMs, ends it
// (SIGKILL). True when the process is gone. Ids of 0 and below are refused.
bool StopProcess(int pid, int graceMs);

}  // namespace platform

#include "platform/process_table.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <utility>

namespace platform {
namespace {

// A decimal process id directory name, or 0.
int PidOfName(const char* name) {
  char* end = nullptr;
  const long pid = std::strtol(name, &end, 10);
  return (end != name && *end == '\0' && pid > 0 && pid <= 0x7FFFFFFF) ? static_cast<int>(pid) : 0;
}

// The state letter of /proc/<pid>/stat (after the parenthesised command name); 0 when unread.
char ProcessState(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  const size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return 0;
  return line[close + 2];
}

}  // namespace

std::vector<int> FindProcessesByExecutable(const std::string& nativePath) {
  std::vector<int> pids;
  struct stat target {};
  if (nativePath.empty() || ::stat(nativePath.c_str(), &target) != 0) return pids;
  DIR* proc = ::opendir("/proc");
  if (!proc) return pids;
  while (struct dirent* entry = ::readdir(proc)) {
    const int pid = PidOfName(entry->d_name);
    if (pid == 0) continue;
    struct stat exe {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    if (::stat(link.c_str(), &exe) != 0) continue;
    if (exe.st_dev == target.st_dev && exe.st_ino == target.st_ino) pids.push_back(pid);
  }
  ::closedir(proc);
  std::sort(pids.begin(), pids.end());
  return pids;
}

std::string ExecutableOf(int pid) {
  if (pid <= 0) return {};
  char target[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return {};
  return std::string(target, static_cast<size_t>(length));
}

namespace {

// The files to look for, by device and inode and by the path the system shows (a file system that
// stacks others, such as overlayfs, may show another device in the mappings).
struct FileSet {
  std::set<std::pair<unsigned long long, unsigned long long>> files;
  std::set<std::string> paths;
};

FileSet FileSetOf(const std::vector<std::string>& nativePaths) {
  FileSet set;
  for (const std::string& path : nativePaths) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) continue;
    set.files.emplace(file.st_dev, file.st_ino);
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      set.paths.insert(real);
      std::free(real);
    }
  }
  return set;
}

bool Uses(int pid, const FileSet& set) {
  struct stat exe {};
  const std::string base = "/proc/" + std::to_string(pid);
  bool uses = ::stat((base + "/exe").c_str(), &exe) == 0 && set.files.count({exe.st_dev, exe.st_ino}) != 0;
  // Lines read "start-end perms offset major:minor inode path", the device in hexadecimal.
  std::ifstream maps(base + "/maps");
  for (std::string line; !uses && std::getline(maps, line);) {
    char device[32] = {};
    unsigned long long inode = 0;
    if (std::sscanf(line.c_str(), "%*s %*s %*s %31s %llu", device, &inode) != 2 || inode == 0) continue;
    unsigned major = 0, minor = 0;
    if (std::sscanf(device, "%x:%x", &major, &minor) != 2) continue;
    const size_t slash = line.find('/');
    uses = set.files.count({static_cast<unsigned long long>(::makedev(major, minor)), inode}) != 0 ||
           (slash != std::string::npos && set.paths.count(line.substr(slash)) != 0);
  }
  return uses;
}

}  // namespace

std::vector<int> FindProcessesUsingFiles(const std::vector<std::string>& nativePaths) {
  std::vector<int> pids;
  const FileSet set = FileSetOf(nativePaths);
  if (set.files.empty()) return pids;
  DIR* proc = ::opendir("/proc");
  if (!proc) return pids;
  while (struct dirent* entry = ::readdir(proc)) {
    const int pid = PidOfName(entry->d_name);
    if (pid != 0 && Uses(pid, set)) pids.push_back(pid);
  }
  ::closedir(proc);
  std::sort(pids.begin(), pids.end());
  return pids;
}

bool ProcessUsesFiles(int pid, const std::vector<std::string>& nativePaths) {
  if (pid <= 0) return false;
  const FileSet set = FileSetOf(nativePaths);
  return !set.files.empty() && Uses(pid, set);
}

namespace {

// The holder of a flock on that file as /proc/locks lists it; 0 when the list shows none.
int FlockHolderInLockList(const struct stat& file) {
  // Lines read "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF": kind, mode, access, pid,
  // device (major:minor in hexadecimal) and inode.
  std::ifstream in("/proc/locks");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, device;
    long pid = 0;
    if (!(fields >> number >> kind)) continue;
    if (kind == "->") fields >> kind;  // a waiter, listed under the lock it waits for
    if (kind != "FLOCK" || !(fields >> mode >> access >> pid >> device)) continue;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(device.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
    if (major == ::major(file.st_dev) && minor == ::minor(file.st_dev) && inode == file.st_ino && pid > 0) {
      return static_cast<int>(pid);
    }
  }
  return 0;
}

// The process with a descriptor of that file that holds a flock on it, from each process's
// descriptors and their "lock:" lines in fdinfo; 0 when none.
int FlockHolderByDescriptors(const struct stat& file) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return 0;
  int holder = 0;
  while (holder == 0) {
    struct dirent* entry = ::readdir(proc);
    if (!entry) break;
    const int pid = PidOfName(entry->d_name);
    if (pid == 0) continue;
    const std::string base = "/proc/" + std::to_string(pid);
    DIR* fds = ::opendir((base + "/fd").c_str());
    if (!fds) continue;
    while (struct dirent* fd = ::readdir(fds)) {
      if (fd->d_name[0] == '.') continue;
      struct stat open {};
      if (::stat((base + "/fd/" + fd->d_name).c_str(), &open) != 0 || open.st_dev != file.st_dev ||
          open.st_ino != file.st_ino) {
        continue;
      }
      std::ifstream info(base + "/fdinfo/" + fd->d_name);
      std::string line;
      while (std::getline(info, line)) {
        if (line.rfind("lock:", 0) == 0 && line.find("FLOCK") != std::string::npos) holder = pid;
      }
      if (holder != 0) break;
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return holder;
}

}  // namespace

int FindFlockHolder(const std::string& nativePath) {
  struct stat file {};
  if (::stat(nativePath.c_str(), &file) != 0) return 0;
  // /proc/locks is read a page at a time, and locks taken or let go between two pages by other
  // processes can shift an entry past the reader: a lock the list did not show is looked for
  // among the descriptors of the file.
  if (const int pid = FlockHolderInLockList(file)) return pid;
  return FlockHolderByDescriptors(file);
}

int FindFlockHolderByDescriptors(const std::string& nativePath) {
  struct stat file {};
  if (::stat(nativePath.c_str(), &file) != 0) return 0;
  return FlockHolderByDescriptors(file);
}

bool ProcessExists(int pid) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  const char state = ProcessState(pid);
  return state != 'Z' && state != 'X';
}

bool StopProcess(int pid, int graceMs) {
  if (pid <= 0) return false;
  if (!ProcessExists(pid)) return true;
  ::kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!ProcessExists(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  for (int i = 0; i < 100; ++i) {
    if (!ProcessExists(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace platform

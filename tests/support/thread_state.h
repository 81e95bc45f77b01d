#pragma once
// What the threads of a process are doing, as /proc tells: the event a test waits for before it
// checks that something has not happened. A thread that waits on a lock, an event, a socket or a
// clock sleeps in the kernel; once the threads that could do the unwanted thing all sleep, they
// have done whatever they were going to do, however slow the machine.

#include <dirent.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"

namespace testsupport {

// The kernel's id of the calling thread.
inline pid_t CurrentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// The state letter of a thread of a process ('R' running, 'S' asleep, ...); 0 when it is gone.
inline char ThreadStateOf(pid_t pid, pid_t tid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// The system call a thread sleeps in (-1 when it runs or is gone).
inline long ThreadSyscallOf(pid_t pid, pid_t tid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/syscall");
  std::string first;
  file >> first;
  if (first.empty() || first == "running") return -1;
  return std::strtol(first.c_str(), nullptr, 10);
}

// The name of a thread of a process, as pthread_setname_np set it ("" when it is gone).
inline std::string ThreadNameOf(pid_t pid, pid_t tid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

// The threads of a process.
inline std::vector<pid_t> ThreadsOf(pid_t pid) {
  std::vector<pid_t> threads;
  DIR* dir = ::opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (dir == nullptr) return threads;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') threads.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
  }
  ::closedir(dir);
  return threads;
}

// The threads of this process but those named name (a helper's threads beside the code under test).
inline int ThreadCountBesides(const std::string& name) {
  int count = 0;
  for (const pid_t tid : ThreadsOf(::getpid())) count += ThreadNameOf(::getpid(), tid) != name;
  return count;
}

// True once the thread of this process sleeps in the kernel; false when it ended, or still runs
// after timeoutMs.
inline bool WaitUntilAsleep(pid_t tid, int timeoutMs = kWaitBoundMs) {
  bool gone = false;
  const bool asleep = WaitUntil(
      [&] {
        const char state = ThreadStateOf(::getpid(), tid);
        gone = state == 0;
        return gone || state == 'S';
      },
      timeoutMs);
  return asleep && !gone;
}

// True when every thread of the process (but the caller, in this process) sleeps, seen so twice
// in a row.
inline bool IsIdle(pid_t pid = ::getpid()) {
  const pid_t self = pid == ::getpid() ? CurrentThreadId() : 0;
  const auto allAsleep = [&] {
    for (const pid_t tid : ThreadsOf(pid)) {
      if (tid == self) continue;
      const char state = ThreadStateOf(pid, tid);
      if (state != 'S' && state != 0) return false;
    }
    return true;
  };
  return allAsleep() && allAsleep();
}

// True once the process is idle; false when some thread still runs after timeoutMs.
inline bool WaitUntilIdle(pid_t pid = ::getpid(), int timeoutMs = kWaitBoundMs) {
  return WaitUntil([&] { return IsIdle(pid); }, timeoutMs);
}

// True once the thread of the process sleeps in one of the system calls (numbers from
// <sys/syscall.h>); the main thread of a process has the process's id.
inline bool WaitUntilInSyscall(pid_t pid, pid_t tid, std::initializer_list<long> calls, int timeoutMs = kWaitBoundMs) {
  return WaitUntil(
      [&] {
        const long current = ThreadSyscallOf(pid, tid);
        for (const long call : calls) {
          if (current == call) return true;
        }
        return false;
      },
      timeoutMs);
}

}  // namespace testsupport

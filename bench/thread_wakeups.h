#pragma once
// Wake-ups of a process's threads over a span: each thread's count of the times it went to sleep
// of its own accord (/proc/PID/task/TID/status, "voluntary_ctxt_switches") at the start and at the
// end; each sleep ends in a wake-up (a time-out or an event). The times a thread was scheduled in
// (schedstat) would count preemptions too, which grow with the machine's load.

#include <dirent.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace bench {

// What the idle benchmarks take: how many seconds to watch and whether to list each thread.
struct IdleSpan {
  double seconds;
  bool perThread = false;
};
// Reads "[seconds] [--threads]"; nothing, after the usage line, for seconds that are not positive.
inline std::optional<IdleSpan> ReadIdleSpan(int argc, char** argv, double defaultSeconds, const char* program) {
  IdleSpan span{defaultSeconds};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0) {
      span.perThread = true;
    } else {
      span.seconds = std::atof(argv[i]);
    }
  }
  if (span.seconds <= 0) {
    std::fprintf(stderr, "usage: %s [seconds] [--threads]\n", program);
    return std::nullopt;
  }
  return span;
}

// Times each thread of the process went to sleep, by thread id.
inline std::map<int, unsigned long long> SleepCounts(pid_t pid) {
  std::map<int, unsigned long long> counts;
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return counts;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(folder + "/" + entry->d_name + "/status");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        counts[std::atoi(entry->d_name)] = std::strtoull(line.c_str() + 24, nullptr, 10);
        break;
      }
    }
  }
  ::closedir(dir);
  return counts;
}

// A line of the thread's file under /proc (its name "comm", what it waits in "wchan").
inline std::string ThreadFile(pid_t pid, int tid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/" + file);
  std::string text;
  std::getline(in, text);
  return text;
}

struct Wakeups {
  double perSecond = 0;
  double busiestPerSecond = 0;
  std::string busiest;  // the busiest thread's name
  size_t threads = 0;
};

// The wake-ups a second between two counts. perThread: one line per thread that woke (name,
// id, what it waits in, wake-ups a second) on standard error, headed by name.
inline Wakeups MeasureWakeups(pid_t pid, const std::map<int, unsigned long long>& before,
                              const std::map<int, unsigned long long>& after, double seconds, const char* name,
                              bool perThread) {
  Wakeups result;
  result.threads = after.size();
  for (const auto& [tid, count] : after) {
    const auto found = before.find(tid);
    // A thread born during the span counts from its birth.
    const unsigned long long delta = count - (found == before.end() ? 0 : found->second);
    const double rate = static_cast<double>(delta) / seconds;
    result.perSecond += rate;
    if (rate > result.busiestPerSecond) {
      result.busiestPerSecond = rate;
      result.busiest = ThreadFile(pid, tid, "comm");
    }
    if (perThread && delta > 0) {
      std::fprintf(stderr, "%s thread %d %-15s %-28s %.1f/s\n", name, tid, ThreadFile(pid, tid, "comm").c_str(),
                   ThreadFile(pid, tid, "wchan").c_str(), rate);
    }
  }
  return result;
}

}  // namespace bench

// Wake-ups of an idle service: bob, a VornSvr online in the local network and sharing a file, and
// alice, a second one with the built bridge connected as the desktop program connects it. Nothing
// is asked of either. Over a span of real time the driver reads every thread's count of times it
// was scheduled onto a processor (/proc/PID/task/TID/schedstat, third field) at the start and at
// the end: for a thread that waits, each is a wake-up (a time-out or an event).
//
// Figures: the wake-ups a second of each whole process and of its busiest thread, and the number
// of threads. `--threads` adds one line per thread (its id, what it waits in, wake-ups a second)
// on standard error, to find who wakes.
//
// Usage: idle_wakeup_bench [seconds] [--threads]   (default: 10)

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "bench/alice_desktop.h"
#include "bench/bench_support.h"
#include "tests/support/download_network.h"

namespace {

// Times each thread of the process was scheduled in, by thread id.
std::map<int, unsigned long long> ScheduledCounts(pid_t pid) {
  std::map<int, unsigned long long> counts;
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return counts;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(folder + "/" + entry->d_name + "/schedstat");
    unsigned long long running = 0, waiting = 0, slices = 0;
    if (in >> running >> waiting >> slices) counts[std::atoi(entry->d_name)] = slices;
  }
  ::closedir(dir);
  return counts;
}

std::string WaitChannel(pid_t pid, int tid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/wchan");
  std::string text;
  std::getline(in, text);
  return text;
}

struct Wakeups {
  double perSecond = 0;
  double busiestPerSecond = 0;
  size_t threads = 0;
};

Wakeups Measure(pid_t pid, const std::map<int, unsigned long long>& before,
                const std::map<int, unsigned long long>& after, double seconds, const char* name, bool perThread) {
  Wakeups result;
  result.threads = after.size();
  for (const auto& [tid, count] : after) {
    const auto found = before.find(tid);
    // A thread born during the span counts from its birth.
    const unsigned long long delta = count - (found == before.end() ? 0 : found->second);
    const double rate = static_cast<double>(delta) / seconds;
    result.perSecond += rate;
    result.busiestPerSecond = std::max(result.busiestPerSecond, rate);
    if (perThread && delta > 0) {
      std::fprintf(stderr, "%s thread %d %-28s %.1f/s\n", name, tid, WaitChannel(pid, tid).c_str(), rate);
    }
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  bool perThread = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--threads") == 0) {
      perThread = true;
    } else {
      seconds = std::atof(argv[i]);
    }
  }
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: idle_wakeup_bench [seconds] [--threads]\n");
    return 2;
  }
  bench::FigureOutput out;
  out.Machine();

  testsupport::DownloadNetwork network;
  testsupport::DownloadNetwork::Options options;
  options.keepBytes = false;
  options.bobClockScale = "1";
  std::string why;
  if (!network.Start(1 << 20, options, why)) {
    std::fprintf(stderr, "the local network did not start: %s\n", why.c_str());
    return 1;
  }
  bench::AliceDesktop alice(network);
  if (!alice.Start(why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  bench::BridgeDriver& bridge = alice.Bridge();
  // Both have logged in, listed their shares and sent their first heartbeats: let that settle.
  bridge.PumpUntil([] { return false; }, 3000, 50);

  const pid_t bob = network.Bob().Pid();
  const pid_t alicePid = alice.Service().Pid();
  const auto bobBefore = ScheduledCounts(bob);
  const auto aliceBefore = ScheduledCounts(alicePid);
  const auto start = bench::SteadyClock::now();
  // The bridge's windows are served meanwhile, as the desktop program serves them.
  bridge.PumpUntil([] { return false; }, static_cast<int>(seconds * 1000), 50);
  const double span = bench::SecondsSince(start);
  const auto bobAfter = ScheduledCounts(bob);
  const auto aliceAfter = ScheduledCounts(alicePid);

  const Wakeups b = Measure(bob, bobBefore, bobAfter, span, "bob", perThread);
  const Wakeups a = Measure(alicePid, aliceBefore, aliceAfter, span, "alice", perThread);
  out.Figure("span_s", span, 1);
  out.Figure("service_wakeups_per_s", b.perSecond, 1);
  out.Figure("service_busiest_thread_wakeups_per_s", b.busiestPerSecond, 1);
  out.Figure("service_threads", static_cast<double>(b.threads), 0);
  out.Figure("linked_service_wakeups_per_s", a.perSecond, 1);
  out.Figure("linked_service_busiest_thread_wakeups_per_s", a.busiestPerSecond, 1);
  out.Figure("linked_service_threads", static_cast<double>(a.threads), 0);
  return 0;
}

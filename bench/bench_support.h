#pragma once
// What the benchmark drivers share: a stopwatch (seconds and milliseconds), samples with their
// best and median, one figure per line on the saved standard output (the service code's console
// lines go to /dev/null meanwhile), the machine the figures come from, outside programs run with
// their CPU time, and the CPU time of a running process.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

using SteadyClock = std::chrono::steady_clock;

inline double SecondsSince(SteadyClock::time_point since) {
  return std::chrono::duration<double>(SteadyClock::now() - since).count();
}
inline double MsSince(SteadyClock::time_point since) { return SecondsSince(since) * 1000.0; }

// Measurements of one kind over the rounds of a run.
class Samples {
 public:
  void Add(double value) { values_.push_back(value); }
  bool Empty() const { return values_.empty(); }
  double Min() const { return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end()); }
  double Max() const { return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end()); }
  double Median() const {
    if (values_.empty()) return 0;
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  }
  // The value that `percent` per cent of the samples do not exceed (nearest rank).
  double Percentile(double percent) const {
    if (values_.empty()) return 0;
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    const double rank = std::ceil(percent / 100.0 * static_cast<double>(sorted.size()));
    const size_t index = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(sorted.size()))) - 1;
    return sorted[index];
  }
  size_t Count() const { return values_.size(); }

 private:
  std::vector<double> values_;
};

// Standard output set aside for the figures: the libraries under test write their console lines
// to standard output, which goes to /dev/null while this lives.
class FigureOutput {
 public:
  FigureOutput() {
    std::fflush(stdout);
    // Not handed to the programs a driver starts, which would keep it open after the driver ends.
    figures_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
      ::dup2(quiet, STDOUT_FILENO);
      ::close(quiet);
    }
  }
  ~FigureOutput() {
    std::fflush(stdout);
    if (figures_ >= 0) {
      ::dup2(figures_, STDOUT_FILENO);
      ::close(figures_);
    }
  }
  FigureOutput(const FigureOutput&) = delete;
  FigureOutput& operator=(const FigureOutput&) = delete;

  // "name value" on a line of its own.
  void Figure(const std::string& name, double value, int decimals = 1) const {
    Text(name, FormatNumber(value, decimals));
  }
  void Text(const std::string& name, const std::string& value) const {
    const std::string line = name + " " + value + "\n";
    if (figures_ >= 0 && ::write(figures_, line.data(), line.size()) < 0) return;
  }
  // The best and the median of the samples as two figures, name_best and name_median; best is the
  // largest value when higherIsBetter, else the smallest.
  void BestAndMedian(const std::string& name, const Samples& samples, bool higherIsBetter, int decimals = 1) const {
    Figure(name + "_best", higherIsBetter ? samples.Max() : samples.Min(), decimals);
    Figure(name + "_median", samples.Median(), decimals);
  }

  // The machine: processor, cores, memory, kernel and the load when the run began.
  void Machine() const {
    std::string model = "unknown";
    std::ifstream cpu("/proc/cpuinfo");
    for (std::string line; std::getline(cpu, line);) {
      if (line.rfind("model name", 0) == 0) {
        model = line.substr(line.find(':') + 2);
        break;
      }
    }
    Text("machine_cpu", "\"" + model + "\"");
    Figure("machine_cores", std::thread::hardware_concurrency(), 0);
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    Figure("machine_memory_gib", static_cast<double>(pages) * pageSize / (1024.0 * 1024 * 1024), 1);
    utsname name{};
    if (::uname(&name) == 0) Text("machine_kernel", name.release);
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    Figure("machine_load_1min", load, 2);
  }
  // The load when the run ended: figures taken while it changed much are to be read with care.
  void LoadAtEnd() const {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    Figure("machine_load_1min_end", load, 2);
  }

 private:
  static std::string FormatNumber(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
  }

  int figures_ = -1;
};

// The user and system CPU seconds a running process has used so far (its threads included); a
// negative value when it cannot be read.
inline double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // The command name is in parentheses and may hold blanks: fields are counted after it.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user = std::stoull(field);
    if (index == 15) {
      system = std::stoull(field);
      return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
  }
  return -1;
}

// One run of an outside program: its wall seconds and the CPU seconds it used.
struct ProgramRun {
  bool ok = false;
  double seconds = 0;
  double cpuSeconds = 0;
};

// Runs the program (found on PATH) with its standard output to /dev/null and waits for it; ok
// when it exits with status 0.
inline ProgramRun RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ProgramRun run;
  const auto start = SteadyClock::now();
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = SecondsSince(start);
  const auto toSeconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  run.cpuSeconds = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

// True when both files hold the same bytes.
inline bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
  std::vector<char> x(1 << 20), y(1 << 20);
  while (left && right) {
    left.read(x.data(), static_cast<std::streamsize>(x.size()));
    right.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (left.gcount() != right.gcount() || std::memcmp(x.data(), y.data(), static_cast<size_t>(left.gcount())) != 0) {
      return false;
    }
  }
  return !left && !right;
}

}  // namespace bench

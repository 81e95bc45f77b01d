// Startup of the desktop program: the time from starting Vorn to its first painted main window
// and its resident memory then and once idle, against the reference (a bare wxWidgets window of the same size)
// in the same run. Runs on $DISPLAY, or on an Xvfb of its own when there is none.
//     vorn_startup_bench [rounds]

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/display.h"
#include "tests/support/desktop_process.h"
#include "tests/support/process_sandbox.h"
#include "tests/support/process_scan.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/x11_windows.h"
#include "ui/core/ui_settings.h"

namespace {

namespace fs = std::filesystem;

// The programs' starts and ends are waited for as long as any event of the test suite: the bound
// only ends a run whose event never comes.
constexpr int kDeadlineMs = testsupport::kWaitBoundMs;

// A line of the process's status in KiB ("VmRSS:", "RssAnon:"); 0 when it cannot be read.
double StatusKib(pid_t pid, const std::string& key = "VmRSS:") {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size());
  }
  return 0;
}

// Once painted, a program is left this long to settle (its web views made and their pages
// loaded) before its idle memory is read.
constexpr auto kSettle = std::chrono::seconds(6);

struct Round {
  double seconds = 0;
  double residentKib = 0;
  double idleKib = 0;      // resident when idle
  double idleAnonKib = 0;  // of it, not backed by files (libraries and fonts are)
  bool ok = false;
};

// Starts the program, waits for its painted line, takes the figures, closes its window as a window
// manager would and waits for its end.
Round Measure(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& painted,
              const std::string& title) {
  Round round;
  const auto start = bench::SteadyClock::now();
  testsupport::DesktopProcess program(argv, env);
  if (!program.Started() || !program.WaitForOutput(painted, kDeadlineMs)) {
    std::fprintf(stderr, "%s did not paint: %s\n", argv[0].c_str(), program.Output().c_str());
    return round;
  }
  round.seconds = bench::SecondsSince(start);
  round.residentKib = StatusKib(program.Pid());
  std::this_thread::sleep_for(kSettle);
  round.idleKib = StatusKib(program.Pid());
  round.idleAnonKib = StatusKib(program.Pid(), "RssAnon:");
  testsupport::XConnection x;
  std::vector<Window> windows;
  testsupport::WaitUntil([&] { return !(windows = x.WindowsOf(program.Pid(), title)).empty(); }, kDeadlineMs);
  if (!windows.empty()) x.SendCloseRequest(windows.front());
  round.ok = program.WaitForExit(kDeadlineMs) == 0;
  if (!round.ok) std::fprintf(stderr, "%s did not end in order: %s\n", argv[0].c_str(), program.Output().c_str());
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  // The toolkit and the programs it starts keep their files in the user's folders: here those
  // of a child process, removed once everything it started has ended.
  testsupport::RunInUserFolderSandbox();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  bench::FigureOutput out;
  out.Machine();

  // A display of our own when there is none.
  std::unique_ptr<testsupport::VirtualDisplay> xvfb;
  if (!bench::StartDisplay(xvfb, kDeadlineMs)) {
    std::fprintf(stderr, "Xvfb did not start: %s\n", xvfb->Output().c_str());
    return 1;
  }

  // A fresh program folder with the sea skin's default settings but the start picture off, and a
  // user who logs in by himself and has a share root, so no start-up gate waits for input; the
  // program finds its skins and libraries where the build put them, and the service it starts is a
  // stand-in that ends at once.
  testsupport::TempDir home;
  fs::create_directories(home / "Doc");
  fs::create_directories(home / "share");
  std::ofstream(home / "config.xml") << "<UID>10001</UID><PubRoot>" << (home / "share") << "</PubRoot>";
  CUISettings settings = DefaultUISettings({1280, 1024});
  settings.options.autoStartFlash = 0;
  SaveUISettings(settings, home.path(), "");
  // Every process of the programs carries the marker (the web engine's outlive the program a
  // moment): the folder goes once all of them have ended.
  const std::string marker = testsupport::ProcessMarker();
  testsupport::MarkedProcessesReaper reaper(marker);
  const std::vector<std::string> env = {marker,
                                        "VORN_HOME=" + home.path(),
                                        "VORN_DEBUG=1",
                                        "GDK_BACKEND=x11",
                                        "NO_AT_BRIDGE=1",
                                        "VORN_SERVICE_PROGRAM=/bin/true",
                                        "XDG_RUNTIME_DIR=" + (home / "xdg-run")};

  bench::Samples vornSeconds, vornKib, referenceSeconds, referenceKib, vornIdle, vornIdleAnon, referenceIdle,
      referenceIdleAnon;
  for (int i = 0; i < rounds; ++i) {
    const Round vorn = Measure({VORN_PROGRAM}, env, "Vorn: main window painted", "OrvikVorn");
    const Round reference = Measure({VORN_REFERENCE}, env, "reference: painted", "reference");
    if (!vorn.ok || !reference.ok) return 1;
    vornSeconds.Add(vorn.seconds * 1000);
    vornKib.Add(vorn.residentKib / 1024);
    referenceSeconds.Add(reference.seconds * 1000);
    referenceKib.Add(reference.residentKib / 1024);
    vornIdle.Add(vorn.idleKib / 1024);
    vornIdleAnon.Add(vorn.idleAnonKib / 1024);
    referenceIdle.Add(reference.idleKib / 1024);
    referenceIdleAnon.Add(reference.idleAnonKib / 1024);
  }
  out.BestAndMedian("vorn_first_paint_ms", vornSeconds, false, 0);
  out.BestAndMedian("reference_first_paint_ms", referenceSeconds, false, 0);
  out.Figure("first_paint_ratio_median", vornSeconds.Median() / referenceSeconds.Median(), 2);
  out.Figure("vorn_resident_mib_median", vornKib.Median(), 1);
  out.Figure("reference_resident_mib_median", referenceKib.Median(), 1);
  out.Figure("vorn_idle_resident_mib_median", vornIdle.Median(), 1);
  out.Figure("vorn_idle_anon_mib_median", vornIdleAnon.Median(), 1);
  out.Figure("reference_idle_resident_mib_median", referenceIdle.Median(), 1);
  out.Figure("reference_idle_anon_mib_median", referenceIdleAnon.Median(), 1);
  return 0;
}

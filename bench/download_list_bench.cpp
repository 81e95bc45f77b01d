// The download list of the assembled main window with many tasks, each of which the service
// reports once a second: the user-interface thread's processor time for one state update (the
// table's update, the list's cells and the repaint of the rows in view), as a share of the second
// between two updates.
//     download_list_bench [tasks] [seconds]     (defaults 1000, 30)
// Runs on $DISPLAY, or on an Xvfb of its own when there is none.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/page_window.h"
#include "tests/support/process_sandbox.h"
#include "ui/files/download_view.h"

namespace {

double ThreadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Second `second` of task `task` as the service reports it: most tasks downloading from a few
// hosts at a changing rate, some queued, a few waiting.
DownloadStateItem StateOf(const std::string& path, int task, int second) {
  DownloadStateItem item;
  item.state = 1;
  item.localPath = path;
  item.totalSize = 700u * 1024 * 1024;
  item.downloadedSize = static_cast<uint32_t>(std::min<uint64_t>(item.totalSize - 1, (task + 1) * 4096ull * second));
  item.downloadSpeed = static_cast<uint32_t>(1024 * (10 + (task * 7 + second * 13) % 500));
  item.downloadElapsedTime = static_cast<uint32_t>(second);
  item.downloadLeftTime = (item.totalSize - item.downloadedSize) / std::max<uint32_t>(item.downloadSpeed, 1);
  item.hostUids = {UserId{10002}, UserId{10005}, UserId{static_cast<uint32_t>(10010 + task % 50)}};
  item.queueNum = task % 10 == 0 ? 3 + second % 5 : 255;
  item.queueLen = task % 10 == 0 ? 9 : 0;
  item.hostsDownloading = task % 10 == 0 ? 0 : 1 + task % 3;
  item.hostsQueueing = task % 4 == 0 ? 1 : 0;
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  // The toolkit and the programs it starts keep their files in the user's folders: here those
  // of a child process, removed once everything it started has ended.
  testsupport::RunInUserFolderSandbox();
  const int taskCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const int seconds = argc > 2 ? std::max(2, std::atoi(argv[2])) : 30;
  bench::FigureOutput out;
  out.Machine();
  out.Figure("tasks", taskCount, 0);

  bench::WindowSession session(argv[0], bench::EventLoop::kActive);
  if (!session.Started()) return 1;
  {
    bench::ScratchMainWindow window("download-bench", VORN_BIN);
    if (!window.Ok()) return 1;
    CMainFrame* frame = window.Frame();
    const std::string folder = window.Folder();
    frame->ShowDownloadPane(true);
    bench::RunDry();
    auto* view = dynamic_cast<CDownloadView*>(frame->GetDownloadView());
    if (!view) {
      std::fprintf(stderr, "the download pane is not the download list\n");
      return 1;
    }
    DownloadTaskTable& table = view->ListDialog()->Table();

    std::vector<std::string> paths;
    const double addStart = ThreadCpuMs();
    for (int task = 0; task < taskCount; ++task) {
      DownloadListTask added;
      added.localPath = folder + "/Download/file-" + std::to_string(task) + ".bin";
      added.sources = {"vorn://10002/share/file-" + std::to_string(task) + ".bin"};
      added.size = 700u * 1024 * 1024;
      table.AddTask(added, false);
      paths.push_back(added.localPath);
    }
    bench::RunDry();
    out.Figure("add_tasks_ms", ThreadCpuMs() - addStart, 1);
    window.Settle();

    bench::Samples perUpdate;
    bench::UiEventProbe probe;
    for (int second = 1; second <= seconds; ++second) {
      std::vector<DownloadStateItem> states;
      states.reserve(paths.size());
      for (int task = 0; task < taskCount; ++task)
        states.push_back(StateOf(paths[static_cast<size_t>(task)], task, second));
      // The reply is parsed before the list gets it; only the list's share is measured.
      probe.Start();
      const double start = ThreadCpuMs();
      view->OnDownloadStates(states);
      // The states go in a slice per turn of the event loop.
      bench::RunEventsUntil([&table] { return !table.StatesPending(); });
      bench::RunDry();
      perUpdate.Add(ThreadCpuMs() - start);
      // The screen's next frames, drawn while the probes go on.
      bench::RunEventsFor(std::chrono::milliseconds(100));
      probe.Stop();
    }
    out.BestAndMedian("update_ms", perUpdate, false, 2);
    // One update a second: its milliseconds per 1,000 are the share of one core (goal under 5 %).
    out.Figure("ui_core_percent_median", perUpdate.Median() / 10.0, 2);
    // Goal: no event waits longer than 50 ms while the list takes the states.
    probe.Figures(out);
  }
  out.LoadAtEnd();
  return 0;
}

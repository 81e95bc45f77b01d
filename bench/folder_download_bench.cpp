// A peer's folder of many files downloaded whole into the download list, at several sizes; the
// goal is linear growth (the same time per 1,000 files at every size).
//   The task table alone (no window): N tasks of distinct names, and N tasks of one name (each
//   after the first numbered "(k)", the disk asked whether the numbered file is there, as the
//   program does), the milliseconds per 1,000 tasks.
//   The assembled main window: the folder asked for from the download list, the listing's answer
//   handed to it by its request id as the answer registry hands it (a large one read aside, its
//   files put into the table 500 a turn), until the last row is in: the wall time and the UI
//   thread's processor time, each also per 1,000 files, and the UI thread's longest event wait.
//     folder_download_bench [entries ...]    (default 25000 50000 100000; one name: a tenth)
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
#include "common/tagged_text.h"
#include "tests/support/process_sandbox.h"
#include "ui/files/core/download_task_table.h"
#include "ui/core/file_helpers.h"
#include "ui/files/download_view.h"

namespace {

using uixml::XmlMakeElement;

double ThreadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The listing of vorn://10002/big with that many files.
std::string Listing(int entries) {
  std::string list;
  list.reserve(static_cast<size_t>(entries) * 200);
  for (int i = 0; i < entries; ++i) {
    list += XmlMakeElement("RI", XmlMakeElement("RU", "10002") +
                                     XmlMakeElement("RN", "file-" + std::to_string(i) + ".mp3") +
                                     XmlMakeElement("RP", "/big/") + XmlMakeElement("RE", "mp3") +
                                     XmlMakeElement("RT", "2") + XmlMakeElement("SL", std::to_string(1000 + i * 37)) +
                                     XmlMakeElement("M", std::string(28, 'a') + std::to_string(1000 + i % 9000)) +
                                     XmlMakeElement("T", "2009-03-01 12:00"));
  }
  return XmlMakeElement("UID", "10002") + XmlMakeElement("Path", "/big") + XmlMakeElement("Total", "1") +
         XmlMakeElement("DirList", list);
}

class NoService : public DownloadService {
 public:
  void DownloadFile(const std::list<std::string>&, const std::string&, const std::string&, const std::string&,
                    bool) override {}
  void StopDownload(const std::string&) override {}
};
class NoMirrors : public MirrorChooser {
 public:
  std::optional<int32_t> ChooseMirrorCount(size_t) override { return 100; }
};
class NoSound : public SoundPlayer {
 public:
  void Play(const std::string&) override {}
};

// Milliseconds for count tasks added to a table of their own: names of their own, or all one.
double TableAddMs(int count, bool oneName, const std::string& folder) {
  NoService service;
  NoMirrors mirrors;
  NoSound sound;
  UIOptionSettings options;
  DownloadTaskTable table(DownloadTableLinks{service,
                                             mirrors,
                                             sound,
                                             options,
                                             folder + "/",
                                             [](const std::string& path) { return FileExists(path); },
                                             {},
                                             nullptr,
                                             {}});
  const auto start = bench::SteadyClock::now();
  for (int i = 0; i < count; ++i) {
    DownloadListTask task;
    task.localPath = folder + "/Download/" + (oneName ? std::string("same.mp3") : "file-" + std::to_string(i) + ".mp3");
    task.sources = {"vorn://10002/big/file-" + std::to_string(i) + ".mp3"};
    task.size = 1000;
    table.AddTask(std::move(task), false);
  }
  return bench::MsSince(start);
}

// The folder of entries downloaded in a fresh main window; false when it did not go through.
bool WindowFigures(int entries, const std::string& bin, const bench::FigureOutput& out) {
  const std::string size = std::to_string(entries);
  const std::string reply = Listing(entries);
  // The requests go to the bridge library, which no service answers here.
  bench::ScratchMainWindow window("folder-download-bench", bin, [](const std::string&, AppServices& services) {
    services.Bridge().LoadBridgeLibrary();
  });
  if (!window.Ok()) return false;
  CMainFrame* frame = window.Frame();
  frame->ShowDownloadPane(true);
  bench::RunDry();
  auto* view = dynamic_cast<CDownloadView*>(frame->GetDownloadView());
  CDownloadListDlg* list = view ? view->ListDialog() : nullptr;
  if (!list) {
    std::fprintf(stderr, "the download pane is not the download list\n");
    return false;
  }
  DownloadRequest folder;
  folder.directory = true;
  folder.sources = {"vorn://10002/big"};
  folder.localPath = window.Folder() + "/Download/big";
  list->AddTask(folder);
  const std::vector<uint32_t> requests = list->Directories().RequestIds();
  if (requests.size() != 1) {
    std::fprintf(stderr, "the folder was not asked for\n");
    return false;
  }
  window.Settle();
  bench::UiEventProbe probe;
  probe.Start();
  const double cpuStart = ThreadCpuMs();
  const auto start = bench::SteadyClock::now();
  list->TakeListing(requests.front(), reply);
  if (!bench::RunEventsUntil([&] { return list->Table().RowCount() == entries; })) {
    std::fprintf(stderr, "%d of %d rows came\n", list->Table().RowCount(), entries);
    return false;
  }
  const double wallMs = bench::MsSince(start);
  const double cpuMs = ThreadCpuMs() - cpuStart;
  bench::RunEventsFor(std::chrono::milliseconds(100));
  probe.Stop();
  out.Figure("window_" + size + "_all_in_ms", wallMs, 0);
  out.Figure("window_" + size + "_ms_per_1000", wallMs * 1000.0 / entries, 2);
  out.Figure("window_" + size + "_ui_cpu_ms", cpuMs, 0);
  out.Figure("window_" + size + "_ui_cpu_ms_per_1000", cpuMs * 1000.0 / entries, 2);
  out.Figure("window_" + size + "_ui_event_wait_ms_max", probe.Waits().Max(), 1);
  out.Figure("window_" + size + "_ui_event_wait_ms_p99", probe.Waits().Percentile(99), 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The toolkit and the programs it starts keep their files in the user's folders: here those
  // of a child process, removed once everything it started has ended.
  testsupport::RunInUserFolderSandbox();
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::max(10, std::atoi(argv[i])));
  if (sizes.empty()) sizes = {25000, 50000, 100000};
  bench::FigureOutput out;
  out.Machine();

  const std::string scratch = (std::filesystem::temp_directory_path() / "vorn-folder-download-bench").string();
  std::filesystem::create_directories(scratch + "/Download");
  for (const int size : sizes) {
    const double distinct = TableAddMs(size, false, scratch);
    out.Figure("table_" + std::to_string(size) + "_ms_per_1000", distinct * 1000.0 / size, 2);
    const int sameCount = std::max(10, size / 10);
    const double same = TableAddMs(sameCount, true, scratch);
    out.Figure("table_one_name_" + std::to_string(sameCount) + "_ms_per_1000", same * 1000.0 / sameCount, 2);
  }
  std::filesystem::remove_all(scratch);

  bench::WindowSession session(argv[0], bench::EventLoop::kActive);
  if (!session.Started()) return 1;
  for (const int size : sizes) {
    if (!WindowFigures(size, VORN_BIN, out)) return 1;
  }
  out.LoadAtEnd();
  return 0;
}

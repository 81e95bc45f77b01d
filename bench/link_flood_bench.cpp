// The desktop program's user-interface thread while its link to the service is flooded: on the
// local network as the run command lays it out (alice's and bob's real VornSvr and the stand-in
// servers, tests/support/run_layout.h), alice's assembled main window in her program folder, over
// the built bridge, downloads bob's folder of many small files while bob floods her with chats of
// 6.8 KB (his service driven through his command link). A probe measures how long events wait
// for the UI thread from the download's start until every file has arrived
// (ui_event_wait_ms_max, _p99, bench/page_window.h); the figures tell too how long the folder
// took, how many chats went out, and whether her service and link held (goal: the longest wait
// under 100 ms, her service never started again).
//     link_flood_bench [files] [chats]     (defaults 20000, 10000; files in folders of 1,000)
// Runs on $DISPLAY, or on an Xvfb of its own when there is none.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/page_window.h"
#include "tests/support/chat_flooder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/output_pump.h"
#include "tests/support/process_sandbox.h"
#include "tests/support/run_layout.h"
#include "tests/support/temp_dir.h"
#include "ui/core/download_request.h"
#include "ui/files/download_list_dlg.h"
#include "ui/files/download_view.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFilesPerFolder = 1000;
constexpr size_t kChatBytes = 6800;

std::string FileName(int index) {
  return "part" + std::to_string(index / kFilesPerFolder) + "/f" + std::to_string(index % kFilesPerFolder) + ".txt";
}
std::string FileBytes(int index) { return "flood " + std::to_string(index) + "\n"; }

// Counts the files of the folder that have arrived whole; those missing are looked at again.
class ArrivalCount {
 public:
  ArrivalCount(std::string folder, int files) : folder_(std::move(folder)), whole_(static_cast<size_t>(files)) {}
  int Count() {
    for (size_t i = 0; i < whole_.size(); ++i) {
      if (whole_[i]) continue;
      const int index = static_cast<int>(i);
      std::error_code error;
      const std::string path = folder_ + "/" + FileName(index);
      if (fs::file_size(path, error) != FileBytes(index).size() || testsupport::ReadBytes(path) != FileBytes(index))
        continue;
      whole_[i] = true;
      ++count_;
    }
    return count_;
  }

 private:
  const std::string folder_;
  std::vector<bool> whole_;
  int count_ = 0;
};

// Alice's program: her main window in her program folder, the program's own libraries from bin,
// linked through the built bridge and logged in.
class AliceProgram {
 public:
  AliceProgram(const std::string& home, const std::string& bin) : home_("VORN_HOME", home), failure_("link_flood") {
    services_ =
        std::make_unique<AppServices>(*wxTheApp, home + "/", bin + "/", DesktopSize{1280, 1024}, clock_, failure_);
    windows_ = std::make_unique<ProgramWindows>(*services_);
    frame_ = windows_->MakeMainFrame();
    frame_->Show();
    bench::RunDry();
  }
  ~AliceProgram() {
    frame_->Destroy();
    bench::RunDry();
    services_->Delivery().Shutdown();
    services_->Bridge().FreeBridgeLibrary();
    windows_.reset();
    services_.reset();
  }
  AliceProgram(const AliceProgram&) = delete;
  AliceProgram& operator=(const AliceProgram&) = delete;

  bool LinkAndLogIn() {
    BridgeBinding& bridge = services_->Bridge();
    if (!bridge.LoadBridgeLibrary() || !bridge.BridgeSetMainFrm(frame_->GetMessageHandle()) ||
        bridge.BridgeCommunicateWithVornSvr() != 1)
      return false;
    VornAppState& app = services_->State();
    return bench::RunEventsUntil([&] { return app.loggedIn && app.selfStatus.uid == UserId{10001}; });
  }
  // Asks for bob's folder to be downloaded into folder, as the download-properties dialog hands it on.
  bool DownloadFolder(const std::string& source, const std::string& folder) {
    auto* view = dynamic_cast<CDownloadView*>(frame_->GetDownloadView());
    if (!view) return false;
    DownloadRequest request;
    request.sources = {source};
    request.localPath = folder;
    request.directory = true;
    view->ListDialog()->AddTask(request);
    return true;
  }
  VornAppState& App() { return services_->State(); }

 private:
  testsupport::ScopedEnv home_;
  platform::Clock clock_;
  bench::StderrFailure failure_;
  std::unique_ptr<AppServices> services_;
  std::unique_ptr<ProgramWindows> windows_;
  CMainFrame* frame_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  // The toolkit and the programs it starts keep their files in the user's folders: here those
  // of a child process, removed once everything it started has ended.
  testsupport::RunInUserFolderSandbox();
  const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
  const int chats = argc > 2 ? std::max(0, std::atoi(argv[2])) : 10000;
  bench::FigureOutput out;
  out.Machine();
  out.Figure("files", files, 0);
  out.Figure("chats", chats, 0);

  bench::WindowSession session(argv[0], bench::EventLoop::kActive);
  if (!session.Started()) return 1;
  testsupport::RunLayout run(VORN_BIN, VORN_SOURCE_DIR);
  for (int i = 0; i < files; ++i) testsupport::WriteBytes(run.BobShare() + "/flood/" + FileName(i), FileBytes(i));
  std::string why;
  if (!run.StartNetworkAndServices(why)) {
    std::fprintf(stderr, "the local network did not start: %s\n", why.c_str());
    return 1;
  }
  const pid_t service = run.AliceService().Pid();
  testsupport::TempDir downloads;
  int arrived = 0;
  bool linkHeld = true;
  double seconds = 0;
  bench::UiEventProbe probe;
  {
    // Each service logs every peer message it gets, the local network every report it takes:
    // their outputs are read all along (unread, the network's pipe fills and its servers stop
    // while they wait to write).
    testsupport::OutputPump pump({&run.AliceService(), &run.BobService(), &run.Network()});
    AliceProgram alice(run.AliceHome(), VORN_BIN);
    if (!alice.LinkAndLogIn()) {
      std::fprintf(stderr, "alice's program did not log in\n");
      return 1;
    }
    VornAppState& app = alice.App();
    // One upload session of bob's serves the whole folder.
    if (!testsupport::CommandService(run.BobHome(), "<Cmd>SETFILELIMIT</Cmd>\n<VALUE>1000000</VALUE>\n",
                                     "SETFILELIMIT")) {
      std::fprintf(stderr, "bob's service took no file limit\n");
      return 1;
    }
    // The files are counted on a thread of their own, once a second: a look at 20,000 files on the
    // UI thread would be counted among its waits.
    std::atomic<int> whole{0};
    std::atomic<bool> counting{true};
    std::thread counter([&] {
      ArrivalCount count(downloads / "flood", files);
      while (counting && whole < files) {
        whole = count.Count();
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
    });
    const auto start = bench::SteadyClock::now();
    probe.Start();
    testsupport::ChatFlooder flood(run.BobHome(), 10001, chats, kChatBytes);
    alice.DownloadFolder("vorn://10002/flood", downloads / "flood");
    bench::RunEventsUntil(
        [&] {
          linkHeld = linkHeld && app.userId == UserId{10001};
          return !linkHeld || whole == files;
        },
        std::chrono::minutes(30));
    seconds = std::chrono::duration<double>(bench::SteadyClock::now() - start).count();
    // The probe stops before the driver waits for its counter (up to a second of its pause): that
    // wait is the driver's own, not the program's.
    probe.Stop();
    counting = false;
    counter.join();
    arrived = whole;
    out.Figure("chats_sent", flood.Sent(), 0);
  }
  out.Figure("files_arrived", arrived, 0);
  out.Figure("folder_seconds", seconds, 1);
  out.Figure("link_held", linkHeld ? 1 : 0, 0);
  out.Figure("service_restarted", run.AliceService().Pid() != service || run.AliceService().WaitForExit(0) ? 1 : 0, 0);
  probe.Figures(out);
  return arrived == files && linkHeld ? 0 : 1;
}

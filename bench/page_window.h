#pragma once
// What the drivers of the desktop program's pages share, on top of bench/window_support.h (whose
// WindowSession they start with EventLoop::kActive, so that their runs of the event queue
// dispatch the toolkit's events as the program's main loop does): the event loop run until a
// condition holds or for a while, the assembled main window in a scratch program folder, and the
// probe of the user-interface thread's responsiveness while a page updates.
//
// A file that includes this links vorn::ui_app.

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "bench/bench_support.h"
#include "bench/window_support.h"
#include "platform/clock.h"
#include "ui/app/app_services.h"
#include "ui/app/main_frame.h"
#include "ui/app/program_windows.h"

namespace bench {

// Runs the event loop, as the program's main loop runs, until done() holds; false when it still
// does not after the timeout.
inline bool RunEventsUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(120000)) {
  const auto end = SteadyClock::now() + timeout;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  while (true) {
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    if (done()) return true;
    if (SteadyClock::now() > end) return false;
    if (loop) loop->DispatchTimeout(1);
  }
}

// Runs the event loop for that long (the screen's next frames are drawn meanwhile).
inline void RunEventsFor(std::chrono::milliseconds span) {
  const auto end = SteadyClock::now() + span;
  RunEventsUntil([end] { return SteadyClock::now() >= end; }, span + std::chrono::seconds(1));
}

// The assembled main window of the program in a scratch program folder (removed at the end),
// shown, with no service; the skins come from bin (the build's program folder).
class ScratchMainWindow {
 public:
  // prepare: what is to be done before the windows are made (files put into the folder, a
  // library loaded).
  using Prepare = std::function<void(const std::string& folder, AppServices& services)>;
  ScratchMainWindow(const std::string& name, const std::string& bin, const Prepare& prepare = {})
      : folder_(MakeFolder(name)), failure_(name) {
    if (folder_.empty()) return;
    // The main window's own timers (the service's polls, the log-in notice) stay still: only the
    // page's work runs.
    clock_.SetScale(0);
    services_ =
        std::make_unique<AppServices>(*wxTheApp, folder_ + "/", bin + "/", DesktopSize{1280, 1024}, clock_, failure_);
    if (prepare) prepare(folder_, *services_);
    windows_ = std::make_unique<ProgramWindows>(*services_);
    frame_ = windows_->MakeMainFrame();
    frame_->Show();
    RunDry();
    Settle();
  }
  ~ScratchMainWindow() {
    if (frame_) {
      frame_->Destroy();
      RunDry();
    }
    windows_.reset();
    services_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ScratchMainWindow(const ScratchMainWindow&) = delete;
  ScratchMainWindow& operator=(const ScratchMainWindow&) = delete;

  // Runs the event loop until the window's own start-up work is over (web views made and their
  // first pages loaded, which holds the UI thread for a second or more at times; a page opened
  // later brings its own): until no turn of the loop took long for a second, or 30 seconds at
  // most.
  void Settle() {
    const auto giveUp = SteadyClock::now() + std::chrono::seconds(30);
    auto quietSince = SteadyClock::now();
    while (SteadyClock::now() < giveUp && SteadyClock::now() - quietSince < std::chrono::seconds(1)) {
      const auto turn = SteadyClock::now();
      RunEventsFor(std::chrono::milliseconds(20));
      if (SteadyClock::now() - turn > std::chrono::milliseconds(120)) quietSince = SteadyClock::now();
    }
  }

  // False when the scratch folder could not be made.
  bool Ok() const { return frame_ != nullptr; }
  const std::string& Folder() const { return folder_; }
  AppServices& Services() { return *services_; }
  CMainFrame* Frame() { return frame_; }

 private:
  static std::string MakeFolder(const std::string& name) {
    std::string folder = (std::filesystem::temp_directory_path() / ("vorn-" + name + "-XXXXXX")).string();
    if (!::mkdtemp(folder.data())) {
      std::fprintf(stderr, "no scratch folder\n");
      return {};
    }
    return folder;
  }

  const std::string folder_;
  platform::Clock clock_;
  StderrFailure failure_;
  std::unique_ptr<AppServices> services_;
  std::unique_ptr<ProgramWindows> windows_;
  CMainFrame* frame_ = nullptr;
};

// Whether the user-interface thread stays responsive while a page updates. Between Start and
// Stop a thread of its own posts a probe to the UI thread's event queue at a steady pace (a call
// queued on the application, the road the program's window messages take from other threads to
// the UI thread); each probe notes, when the UI thread handles it, how long it waited since it
// was posted. A wait is as long as the UI thread's work that held the queue meanwhile: an
// update's handler, the repaint after it, and whatever else ran before the probe's turn.
class UiEventProbe {
 public:
  explicit UiEventProbe(std::chrono::microseconds interval = std::chrono::milliseconds(2)) : interval_(interval) {
    poster_ = std::thread([this] { Post(); });
  }
  ~UiEventProbe() {
    Stop();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    poster_.join();
  }
  UiEventProbe(const UiEventProbe&) = delete;
  UiEventProbe& operator=(const UiEventProbe&) = delete;

  // On the UI thread: probes are posted from now on.
  void Start() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      posting_ = true;
    }
    wake_.notify_all();
  }
  // On the UI thread: no more probes are posted; returns once every probe posted was handled (the
  // queue is run meanwhile), so that what the driver does next is not counted to any. The longest
  // wait since Start goes to standard error.
  void Stop() {
    if (!posting_) return;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      posting_ = false;
      // A probe being posted at this moment is counted before the lock is let go.
      idle_.wait(lock, [this] { return !inPost_; });
    }
    while (handled_ < posted_.load()) {
      wxTheApp->ProcessPendingEvents();
      if (handled_ < posted_.load()) std::this_thread::yield();
    }
    std::fprintf(stderr, "ui_event_wait_ms_max of the round %.1f\n", roundMax_);
    roundMax_ = 0;
  }

  // The waits in milliseconds, one per probe.
  const Samples& Waits() const { return waits_; }

  // ui_event_wait_ms_max, ui_event_wait_ms_p99 (goal: under 50 ms) and the number of probes.
  void Figures(const FigureOutput& out) const {
    out.Figure("ui_event_wait_ms_max", waits_.Max(), 1);
    out.Figure("ui_event_wait_ms_p99", waits_.Percentile(99), 1);
    out.Figure("ui_event_probes", static_cast<double>(waits_.Count()), 0);
  }

 private:
  void Post() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      if (!posting_) {
        wake_.wait(lock);
        continue;
      }
      inPost_ = true;
      lock.unlock();
      const SteadyClock::time_point posted = SteadyClock::now();
      posted_.fetch_add(1);
      wxTheApp->CallAfter([this, posted] {
        const double wait = std::chrono::duration<double, std::milli>(SteadyClock::now() - posted).count();
        waits_.Add(wait);
        roundMax_ = std::max(roundMax_, wait);
        ++handled_;
      });
      lock.lock();
      inPost_ = false;
      idle_.notify_all();
      wake_.wait_until(lock, posted + interval_, [this] { return !posting_ || quit_; });
    }
  }

  const std::chrono::microseconds interval_;
  std::mutex mutex_;
  std::condition_variable wake_;  // the poster: posting started or stopped, or the end
  std::condition_variable idle_;  // Stop: the poster is between two posts
  bool posting_ = false;
  bool inPost_ = false;
  bool quit_ = false;
  std::atomic<uint64_t> posted_{0};
  uint64_t handled_ = 0;  // UI thread
  Samples waits_;         // UI thread
  double roundMax_ = 0;   // UI thread
  std::thread poster_;
};

}  // namespace bench

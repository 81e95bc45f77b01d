#pragma once
// What the drivers with windows in their own process share: the display (bench/display.h), the
// toolkit started on it and ended at the end (with an event loop active, for the drivers that ask
// for one), its events run until none is left, and a missing skin picture told on standard error.
//
// A file that includes this links the toolkit (vorn::ui_skin or a library above it).

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "bench/display.h"
#include "ui/skin/picture_failure.h"

namespace bench {

// Whether an event loop is active while the driver runs. With none, the application's Pending
// and Dispatch see no toolkit events, and RunDry runs the posted calls and idle work only. An
// active loop, as the program's main loop is, lets them dispatch the toolkit's own events too
// (paints, timers), which the drivers of whole pages measure along with the page's work.
enum class EventLoop { kNone, kActive };

// The toolkit in this process on the display (through X11, without the accessibility bridge), as
// the program named program; ended when this goes. Started() is false when it did not start.
class Toolkit {
 public:
  explicit Toolkit(char* program, EventLoop loop = EventLoop::kNone) {
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    char* argv[] = {program, nullptr};
    started_ = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    if (started_ && loop == EventLoop::kActive) {
      loop_ = std::make_unique<wxEventLoop>();
      activator_ = std::make_unique<wxEventLoopActivator>(loop_.get());
    }
  }
  ~Toolkit() {
    if (!started_) return;
    activator_.reset();
    loop_.reset();
    wxTheApp->OnExit();
    wxEntryCleanup();
  }
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  bool Started() const { return started_; }

 private:
  bool started_ = false;
  std::unique_ptr<wxEventLoop> loop_;
  std::unique_ptr<wxEventLoopActivator> activator_;
};

// The display for the toolkit, then the toolkit; the reason on standard error when either did not
// start.
class WindowSession {
 public:
  explicit WindowSession(char* program, EventLoop loop = EventLoop::kNone) {
    if (!StartDisplay(xvfb_)) {
      std::fprintf(stderr, "Xvfb did not start\n");
      return;
    }
    toolkit_ = std::make_unique<Toolkit>(program, loop);
    if (!toolkit_->Started()) std::fprintf(stderr, "the toolkit did not start\n");
  }

  bool Started() const { return toolkit_ && toolkit_->Started(); }

 private:
  // Ended in reverse order: the toolkit first, then the display.
  std::unique_ptr<testsupport::VirtualDisplay> xvfb_;
  std::unique_ptr<Toolkit> toolkit_;
};

// Runs the toolkit's events until none is left, the repaints and idle work included.
inline void RunDry() {
  for (int round = 0; round < 3; ++round) {
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
  }
}

// Tells a missing skin picture on standard error, under the driver's name.
class StderrFailure : public PictureFailure {
 public:
  explicit StderrFailure(std::string caption) : caption_(std::move(caption)) {}

 protected:
  void Tell(const std::string&, const std::string&) override { std::fprintf(stderr, "a skin picture is missing\n"); }

 private:
  const std::string& Caption() const override { return caption_; }
  std::string caption_;
};

}  // namespace bench

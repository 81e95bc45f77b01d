#pragma once
// Alice's main window on the local network as the run command lays it out: made in the test
// process by the program's own owner of its windows over her program folder, and linked to her
// real service through the built bridge library, as the program links it. The window goes (and
// the event loop settles) when this does.

#include <string>

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "tests/support/run_layout.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_people/people_host.h"
#include "ui/app/main_frame.h"
#include "ui/core/tray_animation.h"

namespace filestest {

// No tray icon from a window made in a test.
class NoTray : public TraySink {
 public:
  void ShowTray(const TrayLook&) override {}
  void RemoveTray() override {}
};

class AliceWindow {
 public:
  static constexpr int kDeadlineMs = 60000;

  // windows: what the test puts in place of the program's own windows; search: the installation
  // gets the built search library (else one without exports, which searches nothing).
  AliceWindow(testsupport::RunLayout& run, const ProgramWindows::Overrides& windows = {},
              peopletest::SearchLibrary search = peopletest::SearchLibrary::Empty)
      : run_(run),
        home_(peopletest::Bridge::Built, run.AliceHome(), search),
        env_("VORN_HOME", home_.Path()),
        host_(home_, nullptr, windows) {}
  ~AliceWindow() {
    if (frame_) frame_->Destroy();
    driver_.RunUntil([this] { return !gone_; });
  }
  AliceWindow(const AliceWindow&) = delete;
  AliceWindow& operator=(const AliceWindow&) = delete;

  // Makes and shows the main window, links it to alice's service and waits until the service
  // reports her logged in. False with what the service said when something failed.
  ::testing::AssertionResult Open() {
    frame_ = host_.Windows().MakeMainFrame(&tray_);
    gone_ = frame_;
    frame_->Show();
    BridgeBinding& bridge = host_.Services().Bridge();
    if (!bridge.LoadBridgeLibrary() || !bridge.BridgeSetMainFrm(frame_->GetMessageHandle()) ||
        bridge.BridgeCommunicateWithVornSvr() != 1) {
      return ::testing::AssertionFailure() << "the bridge did not link to alice's service";
    }
    VornAppState& app = App();
    if (!driver_.RunUntil([&] { return app.loggedIn && app.selfStatus.uid == 10001; }, kDeadlineMs)) {
      return ::testing::AssertionFailure() << "alice did not log in:\n" << run_.AliceService().Output();
    }
    return ::testing::AssertionSuccess();
  }

  CMainFrame* Frame() { return frame_; }
  VornAppState& App() { return host_.App(); }
  peopletest::PeopleHost& Host() { return host_; }
  viewtest::ModalDriver& Driver() { return driver_; }
  // "caption|text" of every message box that came up (each answered with OK).
  const std::vector<std::string>& Boxes() const { return boxes_.boxes; }

  // The tails of what both services said so far.
  std::string ServiceOutputs() {
    const auto tail = [](const std::string& text) { return text.substr(text.size() > 6000 ? text.size() - 6000 : 0); };
    // Their lines are read as they are waited for.
    run_.AliceService().WaitForOutput("\x01", 100);
    run_.BobService().WaitForOutput("\x01", 100);
    return "\nalice:\n" + tail(run_.AliceService().Output()) + "\nbob:\n" + tail(run_.BobService().Output());
  }

 private:
  testsupport::RunLayout& run_;
  peopletest::ProgramHome home_;
  testsupport::ScopedEnv env_;
  peopletest::PeopleHost host_;
  peopletest::BoxCloser boxes_;
  viewtest::ModalDriver driver_;
  NoTray tray_;
  CMainFrame* frame_ = nullptr;
  wxWeakRef<CMainFrame> gone_;
};

}  // namespace filestest

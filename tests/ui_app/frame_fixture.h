#pragma once
// The main window in the window tests: a program folder of the test's own, an installation with
// the built skins and icons and stand-in libraries, the application's services over them with
// stand-ins for the service program, the tray and the sounds, a clock the test steps, and the
// user's configuration folders of the test's own. The main window is made by the program's own
// owner of its windows (ProgramWindows), with the program's own pages and dialogs unless the test
// hands others in (windows_).

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/weakref.h>

#include "platform/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_skin/test_failures.h"
#include "tests/ui_skin/toolkit.h"
#include "tests/ui_skin/ui_driver.h"
#include "ui/app/app_services.h"
#include "ui/app/main_frame.h"
#include "ui/app/program_windows.h"
#include "ui/core/tray_animation.h"

namespace apptest {

namespace fs = std::filesystem;

class FakeService : public ServiceLauncher {
 public:
  bool IsRunning() override { return running; }
  bool Start() override {
    ++starts;
    running = true;
    return true;
  }
  bool Stop() override {
    ++stops;
    running = false;
    return true;
  }
  bool running = false;
  int starts = 0;
  int stops = 0;
};

class RecordingTray : public TraySink {
 public:
  void ShowTray(const TrayLook& look) override { shown.push_back(look); }
  void RemoveTray() override { removed = true; }
  std::vector<TrayLook> shown;
  bool removed = false;
};

class SilentSound : public SoundPlayer {
 public:
  void Play(const std::string&) override {}
};

// The user's program folder, with a share root and the folder of the settings the tests write.
class ProgramHome {
 public:
  ProgramHome() {
    fs::create_directories(dir_ / "share");
    fs::create_directories(dir_ / "Doc");
  }
  // The folder as the program names it (ending with a separator).
  std::string ProgramDir() const { return dir_.path() + "/"; }
  std::string operator/(const std::string& name) const { return dir_ / name; }

 private:
  testsupport::TempDir dir_;
};

// An installation of the program for the frame in this process: the skins, sounds, icons and
// colour file the build drew, and stand-ins for the libraries. The search and broadcast
// libraries have no exports: the own-status answers hand the search addresses on and the first
// log-in starts the broadcasts, which finds them and starts nothing (no box, no datagrams). No
// bridge unless a test puts its stand-in there.
class TestInstall {
 public:
  TestInstall() {
    const fs::path built = VORN_PROGRAM_DIR;
    for (const char* shared : {"skin", "res", "sound", "Doc", "flash"})
      fs::create_directory_symlink(built / shared, fs::path(dir_.path()) / shared);
    for (const char* library : {"search.so", "VornBrocast.so"}) fs::create_symlink(VORN_EMPTY_LIBRARY, dir_ / library);
  }
  std::string InstallDir() const { return dir_.path() + "/"; }
  std::string operator/(const std::string& name) const { return dir_ / name; }

 private:
  testsupport::TempDir dir_;
};

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    clock_.SetScale(0);
  }
  void TearDown() override {
    if (CMainFrame* frame = frame_.get()) frame->Destroy();
    if (HaveToolkit()) driver_.Settle();
    programWindows_.reset();
    services_.reset();
  }

  // Writes the settings (changed by adjust) and the configuration, then builds the services and
  // the main window of the default size and shows it.
  CMainFrame* MakeFrame(const std::function<void(CUISettings&)>& adjust = {}) {
    CUISettings settings = DefaultUISettings(kDesktop);
    settings.options.autoStartFlash = 0;
    if (adjust) adjust(settings);
    std::ofstream(home_ / "config.xml") << "<UID>10001</UID><PubRoot>" << (home_ / "share") << "</PubRoot>";
    SaveUISettings(settings, home_.ProgramDir(), "");
    AppServices::Overrides overrides;
    overrides.sound = std::make_unique<SilentSound>();
    auto service = std::make_unique<FakeService>();
    service_ = service.get();
    overrides.service = std::move(service);
    if (!desktopOpener_) {
      overrides.launch = [this](const std::vector<std::string>& argv) {
        launched_.push_back(argv);
        return true;
      };
    }
    services_ = std::make_unique<AppServices>(*wxTheApp, home_.ProgramDir(), install_.InstallDir(), kDesktop, clock_,
                                              failure_, std::move(overrides));
    programWindows_ = std::make_unique<ProgramWindows>(*services_, windows_);
    CMainFrame* frame = programWindows_->MakeMainFrame(desktopTray_ ? nullptr : &tray_);
    frame_ = frame;
    frame->Show();
    EXPECT_TRUE(driver_.RunUntil([frame] { return frame->IsShownOnScreen(); }));
    driver_.Settle();
    return frame;
  }

  // Steps the clock and runs the frame's timers that came due.
  void Advance(int64_t ms) {
    clock_.Step(ms);
    frame_->PumpTimers();
  }

  static constexpr DesktopSize kDesktop{1280, 1024};

  // The user's configuration folder, so nothing of the real user's changes. The data folder is the
  // test process's own (tests/support/process_sandbox.h): the web engine keeps writing there after
  // the frame has gone, and a folder of the fixture's would come back once the fixture removed it.
  testsupport::TempDir user_;
  testsupport::ScopedEnv config_{"XDG_CONFIG_HOME", user_ / "config"};
  ProgramHome home_;
  TestInstall install_;
  platform::Clock clock_;
  skintest::NoFailure failure_;
  RecordingTray tray_;
  bool desktopTray_ = false;    // the frame's icon on the desktop's tray (none on a bare X server) instead of tray_
  bool desktopOpener_ = false;  // outside programs started for real (the desktop's opener as PATH finds it)
  FakeService* service_ = nullptr;
  std::vector<std::vector<std::string>> launched_;
  std::unique_ptr<AppServices> services_;
  ProgramWindows::Overrides windows_;  // what the test puts in place of the program's own makers
  std::unique_ptr<ProgramWindows> programWindows_;
  wxWeakRef<CMainFrame> frame_;
  skintest::UiDriver driver_;
};

// A colour of the skin's table as the screen reads it (0xRRGGBB).
inline uint32_t ScreenColour(COLORREF c) {
  return (static_cast<uint32_t>(ColorRefRed(c)) << 16) | (ColorRefGreen(c) << 8) | ColorRefBlue(c);
}

}  // namespace apptest

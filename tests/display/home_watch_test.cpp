// What the test command's run leaves in the real home folder (scripts/home_watch.sh), on a home
// folder of the test's own: while a phase runs, other programs of the user's make entries there
// (a desktop's settings and accessibility caches, a session bus of another display), which are
// listed without failing "nothing left"; what the run's own programs, benchmarks and displays
// leave there, and anything left in the run's folder, fails it.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/desktop_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

namespace fs = std::filesystem;

constexpr char kMachine[] = "0123456789abcdef0123456789abcdef";

// The run's displays in these tests.
constexpr char kRunDisplays[] = "4711 20345";

// What other programs of the user's make in the home folder while the run's tests run.
const std::vector<std::string> kOthers = {
    ".cache/dconf",
    ".cache/at-spi",
    ".config/pulse",
    ".local/share/recently-used.xbel",
    ".config/autostart/tracker-miner.desktop",
    ".local/share/applications/mimeinfo.cache",
    std::string(".dbus/session-bus/") + kMachine + "-0",
    std::string(".dbus/session-bus/") + kMachine + "-14711",
    ".vornish",
};

struct Outcome {
  bool passed = false;
  std::string output;
};

// A real home folder as a developer's desktop has it, a run folder with the tests' home folder in
// it, and a build tree's bin/ folder with some of the run's programs and benchmarks.
class WatchedRun {
 public:
  WatchedRun() {
    for (const char* folder : {"home/.cache/Vorn", "home/.config/autostart", "home/.local/share/applications",
                               "home/.local/state", "home/.dbus/session-bus", "run/home", "bin/skin"}) {
      fs::create_directories(dir_ / folder);
    }
    std::ofstream(dir_ / "home/.dbus/session-bus/" + kMachine + "-1") << "DBUS_SESSION_BUS_ADDRESS=unix:abstract=x\n";
    for (const char* program : {"Vorn", "VornSvr", "vorn-gallery", "vorn_ui_app_tests", "md5_bench", "search.so"}) {
      std::ofstream(dir_ / "bin/" + program) << "#!/bin/sh\n";
      fs::permissions(dir_ / "bin/" + program, fs::perms::owner_all);
    }
    std::ofstream(dir_ / "bin/Doc") << "not a program\n";
  }

  // Watches the home folder while a phase runs the command (bash, in the home folder), then runs
  // "nothing left".
  Outcome RunPhase(const std::string& command) {
    const std::string script =
        "set -euo pipefail\n"
        "source '" VORN_SOURCE_DIR
        "/scripts/home_watch.sh'\n"
        "real_home='" +
        dir_ / "home" + "' run_tmp='" + dir_ / "run" + "' run_home='" + Run("home") +
        "'\n"
        "run_displays=(" +
        kRunDisplays +
        ")\n"
        "note_run_programs '" +
        dir_ / "bin" + "' '" + dir_ / "missing" +
        "'\n"
        "cd \"$real_home\"\n"
        "watching_home bash -c \"$1\"\n"
        "if nothing_left; then echo 'nothing left: passed'; else echo 'nothing left: failed'; fi\n";
    testsupport::DesktopProcess shell({"/bin/bash", "-c", script, "home_watch", command}, {});
    EXPECT_TRUE(shell.Started());
    EXPECT_EQ(shell.WaitForExit(testsupport::kWaitBoundMs), 0) << shell.Output();
    Outcome outcome;
    outcome.output = shell.Output();
    outcome.passed = outcome.output.find("nothing left: passed") != std::string::npos;
    EXPECT_TRUE(outcome.passed || outcome.output.find("nothing left: failed") != std::string::npos) << outcome.output;
    return outcome;
  }

  std::string Home(const std::string& entry) const { return dir_ / "home/" + entry; }
  std::string Run(const std::string& entry) const { return dir_ / "run/" + entry; }

 private:
  testsupport::TempDir dir_;
};

// A command that makes these files, each in its folders.
std::string Making(const std::vector<std::string>& files) {
  std::string command;
  for (const std::string& file : files) {
    command += "mkdir -p '" + fs::path(file).parent_path().string() + "' && touch '" + file + "' && ";
  }
  return command + "true";
}

// The others' entries as files below the run's home folder.
std::vector<std::string> OthersIn(const WatchedRun& run) {
  std::vector<std::string> files;
  for (const std::string& other : kOthers) files.push_back(run.Home(other));
  return files;
}

TEST(HomeWatch, WhatOtherProgramsMakeInTheHomeFolderMeanwhileIsListedWithoutFailingTheRun) {
  WatchedRun run;
  const Outcome outcome = run.RunPhase(Making(OthersIn(run)));
  EXPECT_TRUE(outcome.passed) << outcome.output;
  for (const std::string& other : kOthers) EXPECT_NE(outcome.output.find(run.Home(other)), std::string::npos) << other;
  // What was there before the run is not listed.
  EXPECT_EQ(outcome.output.find(run.Home(".cache/Vorn")), std::string::npos) << outcome.output;
  EXPECT_FALSE(fs::exists(run.Run("home")));
}

TEST(HomeWatch, WhatTheRunsProgramsLeaveInTheHomeFolderOrItsFolderFailsTheRunBesideOtherPrograms) {
  struct Leak {
    std::string made;   // below the home folder, or below the run's folder with "run/"
    std::string named;  // the entry named as the run's
    std::string why;
  };
  const std::string bus = std::string(".dbus/session-bus/") + kMachine + "-20345";
  const std::vector<Leak> leaks = {
      {".cache/vorn-gallery/WebKitCache/x", ".cache/vorn-gallery", "the gallery's web engine cache"},
      {".local/share/vorn-gallery/storage", ".local/share/vorn-gallery", "the gallery's web engine storage"},
      {".config/vorn/registry.ini", ".config/vorn", "the program's settings"},
      {".Vorn", ".Vorn", "a settings file in the home folder"},
      {".cache/vorn_ui_app_tests.log", ".cache/vorn_ui_app_tests.log", "a test binary's file"},
      {".local/state/md5_bench/x", ".local/state/md5_bench", "a benchmark's folder"},
      {".config/autostart/VornSvr.desktop", ".config/autostart/VornSvr.desktop",
       "the service's autostart entry, the autostart folder there before"},
      {".local/share/applications/vorn-url-handler.desktop", ".local/share/applications/vorn-url-handler.desktop",
       "the link handler, the applications folder there before"},
      {bus, bus, "the session bus of a display the run started"},
      {"run/core", "run/core", "a file in the run's folder"},
      {"run/home/.cache/x", "run/home/.cache/x", "a file in the tests' home folder"},
  };
  for (const Leak& leak : leaks) {
    SCOPED_TRACE(leak.why);
    WatchedRun run;
    const bool inRun = leak.made.rfind("run/", 0) == 0;
    const auto place = [&](const std::string& entry) { return inRun ? run.Run(entry.substr(4)) : run.Home(entry); };
    std::vector<std::string> files = OthersIn(run);
    files.push_back(place(leak.made));
    const Outcome outcome = run.RunPhase(Making(files));
    EXPECT_FALSE(outcome.passed) << outcome.output;
    // The leak is named among the run's, the others only before, where they do not fail it.
    const size_t failing =
        outcome.output.find(inRun ? "left these in its temporary folder" : "the run's programs left");
    EXPECT_NE(failing, std::string::npos) << outcome.output;
    if (failing == std::string::npos) continue;
    EXPECT_NE(outcome.output.find(place(leak.named), failing), std::string::npos) << outcome.output;
    for (const std::string& other : kOthers) {
      EXPECT_EQ(outcome.output.find(run.Home(other), failing), std::string::npos) << other << "\n" << outcome.output;
    }
  }
}

}  // namespace

#pragma once
// What the people windows' tests run over: a program folder of the test's own and an installation
// of the test's own with the build's skins, sounds, icons and shipped files (and, when the test
// asks, a bridge library: the fake one that records its calls, one without exports, or the built
// one), the application's services over both, and the program's own
// owner of its windows (ProgramWindows), whose account dialogs are built over a context without
// a main window until the test makes one. BoxCloser answers every message box that comes up and
// keeps its caption and text.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/eventfilter.h>

#include "platform/clock.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_skin/test_failures.h"
#include "tests/ui_views/dialog_test_host.h"
#include "ui/app/app_services.h"
#include "ui/app/program_windows.h"
#include "ui/skin/skin_msg_box_dlg.h"

namespace peopletest {

namespace fs = std::filesystem;

enum class Bridge { None, Fake, Empty, Built };
// The search library of the installation: one without exports (nothing is searched) or the built one.
enum class SearchLibrary { Empty, Built };

// A program folder (user 10001's settings) and an installation with the build's skins, sounds,
// icons and shipped files and the bridge library asked for.
// The broadcast library has no exports, so a log-in starts no broadcasts; nor, unless asked
// for, has the search library.
class ProgramHome {
 public:
  explicit ProgramHome(Bridge bridge);
  // The installation over a program folder someone else prepared (e.g. the local network's).
  ProgramHome(Bridge bridge, std::string programFolder, SearchLibrary search = SearchLibrary::Empty);
  // The folders as the program names them (ending with a separator).
  std::string ProgramDir() const { return home_ + "/"; }
  std::string InstallDir() const { return install_.path() + "/"; }
  const std::string& Path() const { return home_; }
  // A file of the program folder.
  std::string operator/(const std::string& name) const { return home_ + "/" + name; }
  // A file of the installation.
  std::string Installed(const std::string& name) const { return install_ / name; }

 private:
  void Install(Bridge bridge, SearchLibrary search);

  testsupport::TempDir own_;
  std::string home_;
  testsupport::TempDir install_;
};

// The services and the owner of the windows over a program folder.
class PeopleHost {
 public:
  // keeper: null for the program's own (the desktop's keyring when one runs); windows: what the
  // test puts in place of the program's own windows.
  PeopleHost(const ProgramHome& home, std::unique_ptr<PasswordKeeper> keeper = nullptr,
             const ProgramWindows::Overrides& windows = {});
  ~PeopleHost();

  AppServices& Services() { return *services_; }
  VornAppState& App() { return services_->State(); }
  ProgramWindows& Windows() { return *windows_; }
  // The account dialogs' context (the main window's once there is one).
  ViewContext& Context() { return windows_->DialogContext(); }
  platform::Clock& Clock() { return clock_; }

 private:
  skintest::NoFailure failure_;
  platform::Clock clock_;
  std::unique_ptr<AppServices> services_;
  std::unique_ptr<ProgramWindows> windows_;
};

// The calls the fake bridge recorded ("LoginByID(1234,secret1)").
class FakeBridge {
 public:
  explicit FakeBridge(const ProgramHome& home) : library_(home.Installed("VornUI2VornSvr.so")) {}
  std::vector<std::string>& Calls() { return *library_.Get<std::vector<std::string>*()>("FakeBridgeCalls")(); }

 private:
  testsupport::SharedLibrary library_;
};

// Answers every skinned message box once it is on the screen (OK, or Cancel when told) and keeps
// "caption|text" of each.
class BoxCloser : public wxEventFilter {
 public:
  BoxCloser() { wxEvtHandler::AddFilter(this); }
  ~BoxCloser() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override;

  std::vector<std::string> boxes;

 private:
  std::vector<CSkinMsgBoxDlg*> answered_;
};

}  // namespace peopletest

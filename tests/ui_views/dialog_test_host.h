#pragma once
// What the dialog tests run the dialogs over: the application's services on the built program
// folder (its skins and libraries), a main window that is not there, ViewDialogs with a console
// that records its runs, a receiver standing in for the main window that hands the service's
// setting answers to ViewDialogs as the main window does, and a way to act on a modal dialog
// once it is on the screen.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>

#include "tests/ui_skin/test_failures.h"
#include "tests/ui_skin/toolkit.h"
#include <wx/evtloop.h>
#include <wx/uiaction.h>
#include "platform/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_views/silent_sound.h"
#include "ui/app/app_services.h"
#include "ui/app/program_windows.h"
#include "ui/skin/message_window.h"
#include "ui/views/content_check_console.h"
#include "ui/views/no_main_frame.h"
#include "ui/views/view_dialogs.h"

namespace viewtest {

// The console: counts its runs, runs what the test wants to look at meanwhile, and ends with the
// result the test sets.
class RecordingConsole : public ContentCheckConsole {
 public:
  bool RunConsole() override {
    ++runs;
    if (duringRun) duringRun();
    return cancel;
  }
  bool cancel = true;
  int runs = 0;
  std::function<void()> duringRun;
};

// The main window's part in the service's answers: the numeric settings' answers and the share
// root's go to ViewDialogs; the answers are recorded, and the download-state polls counted.
class ReplyWindow : public MessageWindow {
 public:
  ReplyWindow(AppServices& services, ViewDialogs& dialogs);
  std::vector<std::string> settingReplies;
  int polls = 0;
};

// The application's services for dialogs, installed where the build put the program; the
// program folder is $VORN_HOME when a test sets it (the bridge finds the service's folder
// there), else a fresh one.
class DialogHost {
 public:
  DialogHost();
  ~DialogHost();

  AppServices& Services() { return *services_; }
  ViewContext& Context() { return context_; }
  ViewDialogs& Dialogs() { return dialogs_; }
  RecordingConsole& Console() { return console_; }

 private:
  testsupport::TempDir home_;
  skintest::NoFailure failure_;
  platform::Clock clock_;
  std::unique_ptr<AppServices> services_;
  std::unique_ptr<ProgramWindows> windows_;
  NoMainFrame frame_;
  RecordingConsole console_;
  ViewDialogs dialogs_;  // refers to the context, which is made after it
  ViewContext context_;
};

// Once a top-level window of type Dialog has been painted, runs `act` on it from the event loop
// (inside the dialog's own modal loop).
template <class Dialog>
class WhenShown : public wxEventFilter {
 public:
  explicit WhenShown(std::function<void(Dialog*)> act) : act_(std::move(act)) { wxEvtHandler::AddFilter(this); }
  ~WhenShown() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    if (done_ || event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* dialog = window ? dynamic_cast<Dialog*>(wxGetTopLevelParent(window)) : nullptr;
    if (dialog && dialog->IsShownOnScreen()) {
      done_ = true;
      dialog->CallAfter([this, dialog] {
        act_(dialog);
        // A fatal failure inside the act leaves its modal dialog open, and the test would hang
        // in its loop until it is killed: it ends here, and the test fails instead.
        if constexpr (std::is_base_of_v<wxDialog, Dialog>) {
          if (::testing::Test::HasFatalFailure() && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        }
      });
    }
    return Event_Skip;
  }
  bool Done() const { return done_; }

 private:
  std::function<void(Dialog*)> act_;
  bool done_ = false;
};

// Runs the event loop that is active now (a modal dialog's own loop while one runs, else the
// driver's) until what a test waits for has happened, and gives input through the X server's
// test extension. The skin tests' driver steps only its own loop, which a modal dialog's loop
// replaces while it runs.
class ModalDriver {
 public:
  ModalDriver() : activator_(&loop_) {}
  // False when done() still does not hold after timeoutMs (the limit only ends a hung test).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000);
  // Moves the pointer to a window's client point once the toolkit has laid the window out
  // (skintest::LaidOut) and waits until it is there.
  bool MoveTo(wxWindow* window, const wxPoint& client);
  // Gives a top-level window the keyboard, as a window manager would.
  bool Activate(wxTopLevelWindow* window);
  wxUIActionSimulator& Input() { return sim_; }

 private:
  void Step();

  wxGUIEventLoop loop_;
  wxEventLoopActivator activator_;
  wxUIActionSimulator sim_;
};

// Clicks the middle of a window with the real pointer.
void ClickOn(ModalDriver& driver, wxWindow* window);

}  // namespace viewtest

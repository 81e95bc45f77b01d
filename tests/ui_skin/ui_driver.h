#pragma once
// Driving windows in the window tests: an event loop the test runs until what it waits for has
// happened (the pointer arrived, a window was painted, an event was posted), real input through
// the X server's test extension, and the skin of the built program folder.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/evtloop.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "tests/ui_skin/built_skin.h"
#include "tests/ui_skin/test_failures.h"
#include "tests/ui_skin/toolkit.h"
#include "tests/ui_skin/window_layout.h"
#include "ui/core/skin_colors.h"
#include "ui/skin/skin_context.h"

namespace skintest {

class UiDriver {
 public:
  UiDriver() : activator_(&loop_) {}

  // Runs the event loop until done() holds; false when it still does not after timeoutMs (the
  // limit only ends a test that would otherwise hang).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step();
    }
    return true;
  }
  // Runs until nothing is queued any more.
  void Settle() {
    if (wxTheApp == nullptr) return;  // a test skipped without a display has no loop to run
    Step();
    for (int i = 0; i < 1000 && (loop_.Pending() || wxTheApp->HasPendingEvents()); ++i) Step();
  }

  // Moves the pointer to a window's client point once the toolkit has laid the window out
  // (LaidOut: a click sent before goes to whatever the toolkit still has there), and waits until
  // the X server has the pointer there.
  bool MoveTo(wxWindow* window, const wxPoint& client) {
    if (!RunUntil([window] { return LaidOut(window); })) return false;
    const wxPoint screen = window->ClientToScreen(client);
    sim_.MouseMove(screen);
    return RunUntil([screen] { return wxGetMousePosition() == screen; });
  }
  wxUIActionSimulator& Input() { return sim_; }

  // Gives a top-level window the keyboard, as a window manager would when it is shown (a bare
  // virtual display has none), and waits until the window knows it is active.
  bool Activate(wxTopLevelWindow* window) {
    gtk_window_present(GTK_WINDOW(window->GetHandle()));
    return RunUntil([window] { return window->IsActive(); });
  }

 private:
  void Step() {
    wxTheApp->ProcessPendingEvents();
    if (loop_.Pending())
      loop_.Dispatch();
    else
      loop_.DispatchTimeout(10);
    wxTheApp->ProcessIdle();
  }

  wxGUIEventLoop loop_;
  wxEventLoopActivator activator_;
  wxUIActionSimulator sim_;
};

// Destroys a top-level window at the end of a test and lets the toolkit delete it.
struct WindowCloser {
  wxWindow* window;
  UiDriver& driver;
  ~WindowCloser() {
    if (window) window->Destroy();
    driver.Settle();
  }
};

}  // namespace skintest

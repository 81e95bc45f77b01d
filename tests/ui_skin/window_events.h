#pragma once
// What the window tests of the skinned controls share: running the toolkit's events until a
// condition holds (a wait for events, bounded generously), the built skins of the program folder,
// and simulated input at points of a window.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "tests/support/desktop_process.h"
#include "tests/ui_skin/built_skin.h"
#include "tests/ui_skin/test_failures.h"
#include "tests/ui_skin/window_layout.h"
#include "ui/core/skin_colors.h"
#include "ui/skin/skin_context.h"

namespace skintest {

// Dispatches the toolkit's events until done() holds; false when it still does not after
// timeoutMs.
inline bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  std::unique_ptr<wxEventLoop> own;
  std::unique_ptr<wxEventLoopActivator> activator;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (!loop) {
    own = std::make_unique<wxEventLoop>();
    activator = std::make_unique<wxEventLoopActivator>(own.get());
    loop = own.get();
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    wxTheApp->ProcessPendingEvents();
    // What the main loop does when idle, windows given to Destroy deleted among it.
    wxTheApp->ProcessIdle();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    loop->DispatchTimeout(10);
  }
}

// Runs events until nothing has been pending for a few rounds (the toolkit has handled what
// was asked of it, windows given to Destroy are gone).
inline void RunPendingEvents() {
  int quiet = 0;
  RunEventsUntil(
      [&quiet] {
        quiet = wxTheApp->Pending() ? 0 : quiet + 1;
        return quiet > 3;
      },
      5000);
}

// Mouse and keys through the X server, at points of a window's client area.
class Input {
 public:
  // Once the toolkit has laid the window out (LaidOut: input sent before goes to whatever the
  // toolkit still has there).
  void MoveTo(wxWindow* window, const wxPoint& point) {
    RunEventsUntil([window] { return LaidOut(window); });
    sim_.MouseMove(window->ClientToScreen(point));
  }
  void Click(wxWindow* window, const wxPoint& point, int modifiers = wxMOD_NONE, int button = wxMOUSE_BTN_LEFT) {
    MoveTo(window, point);
    Modifiers(modifiers, true);
    sim_.MouseClick(button);
    Modifiers(modifiers, false);
  }
  void DoubleClick(wxWindow* window, const wxPoint& point) {
    MoveTo(window, point);
    sim_.MouseDblClick();
  }
  void Press(wxWindow* window, const wxPoint& point) {
    MoveTo(window, point);
    sim_.MouseDown();
  }
  void Release() { sim_.MouseUp(); }
  void Key(int key, int modifiers = wxMOD_NONE) {
    Modifiers(modifiers, true);
    sim_.Char(key);
    Modifiers(modifiers, false);
  }
  // One notch of the wheel where the pointer is: down (away from the user) or up.
  static bool Wheel(bool down) {
    testsupport::DesktopProcess xdotool({"/usr/bin/xdotool", "click", down ? "5" : "4"}, {});
    return xdotool.Started() && xdotool.WaitForExit(30000) == 0;
  }

 private:
  void Modifiers(int modifiers, bool down) {
    if (modifiers & wxMOD_SHIFT) down ? sim_.KeyDown(WXK_SHIFT) : sim_.KeyUp(WXK_SHIFT);
    if (modifiers & wxMOD_CONTROL) down ? sim_.KeyDown(WXK_CONTROL) : sim_.KeyUp(WXK_CONTROL);
  }
  wxUIActionSimulator sim_;
};

}  // namespace skintest

/*
 * Sets up what dialog tests run on: application services over the built program folder, a window
 * that takes the service's answers, and a driver that turns the event loop by hand. Answers reach
 * ViewDialogs through the handlers of ReplyWindow. Pointer moves and activation go through
 * RunUntil, which steps the active loop until a condition holds or the time is up.
 */
#include "tests/ui_views/dialog_test_host.h"

#include <chrono>
#include <cstdlib>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>

#include "platform/clock.h"
#include "tests/ui_skin/window_layout.h"
#include "ui/link/message_payloads.h"

namespace viewtest {

ReplyWindow::ReplyWindow(AppServices& services, ViewDialogs& dialogs)
    : MessageWindow(services.Delivery(), services.State().closing) {
  const UiMessageTable& messages = services.Messages();
  OnMessage(messages[UiMessage::SettingReply], [this, &dialogs](platform::WPARAM, platform::LPARAM lParam) {
    settingReplies.push_back(ReplyTextOf(lParam));
    dialogs.OnSettingReply(ReplyTextOf(lParam));
    return platform::LRESULT{0};
  });
  OnMessage(messages[UiMessage::SetRoot], [&dialogs](platform::WPARAM, platform::LPARAM lParam) {
    dialogs.OnShareRootReply(FlagOf(lParam));
    return platform::LRESULT{0};
  });
  OnMessage(messages[UiMessage::GetDownloadState], [this](platform::WPARAM, platform::LPARAM) {
    ++polls;
    return platform::LRESULT{0};
  });
}

namespace {

std::unique_ptr<AppServices> MakeServices(const std::string& ownHome, PictureFailure& failure, platform::Clock& clock) {
  const wxRect screen = wxDisplay(0u).GetGeometry();
  AppServices::Overrides overrides;
  overrides.sound = std::make_unique<SilentSound>();
  // An unset and an empty VORN_HOME count the same: both fall back to ownHome.
  const char* named = std::getenv("VORN_HOME");
  const std::string home = (named && *named ? std::string(named) : ownHome) + "/";
  auto services =
      std::make_unique<AppServices>(*wxTheApp, home, std::string(VORN_PROGRAM_DIR) + "/",
                                    DesktopSize{screen.width, screen.height}, clock, failure, std::move(overrides));
  services->SwitchSkin("sea");
  return services;
}

}  // namespace

DialogHost::DialogHost()
    : services_(MakeServices(home_.path(), failure_, clock_)),
      windows_(std::make_unique<ProgramWindows>(*services_)),
      dialogs_(context_, console_),
      context_(services_->MakeViewContext(frame_, frame_, dialogs_, windows_->Makers())) {}

// The library is freed in the body because the members, services_ among them, are destroyed only
// after it.
DialogHost::~DialogHost() { services_->Bridge().FreeBridgeLibrary(); }

bool ModalDriver::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Step();
  }
  return true;
}

void ModalDriver::Step() {
  wxTheApp->ProcessPendingEvents();
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop != nullptr && loop->IsRunning()) {
    // Dispatch could block with nothing pending; the timed form waits 10 ms at most for an event,
    // so RunUntil gets back to its condition.
    if (loop->Pending())
      loop->Dispatch();
    else
      loop->DispatchTimeout(10);
  }
  wxTheApp->ProcessIdle();
}

bool ModalDriver::MoveTo(wxWindow* window, const wxPoint& client) {
  // Before layout the client point could map to a screen position that the window then leaves.
  if (!RunUntil([window] { return skintest::LaidOut(window); })) return false;
  const wxPoint screen = window->ClientToScreen(client);
  sim_.MouseMove(screen);
  return RunUntil([screen] { return wxGetMousePosition() == screen; });
}

// The focus is asked for again now and then until the window knows it is active, as a busy
// machine may take long to map it.
bool ModalDriver::Activate(wxTopLevelWindow* window) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    gtk_window_present(GTK_WINDOW(window->GetHandle()));
    if (RunUntil([window] { return window->IsActive(); }, 1000)) return true;
  }
  return false;
}

void ClickOn(ModalDriver& driver, wxWindow* window) {
  // A failed ASSERT only returns from this function: the click is left out, and the caller goes on
  // unless it checks for a fatal failure.
  ASSERT_TRUE(driver.MoveTo(window, wxPoint(window->GetSize().x / 2, window->GetSize().y / 2)));
  driver.Input().MouseClick();
}

}  // namespace viewtest

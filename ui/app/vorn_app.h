#pragma once
// CVornApp: the desktop program's application object. Made by main once the program is the
// only one of its program folder (SingleInstance), it builds what its windows are handed
// (AppServices: the state read from the program folder, the skin, the bindings) and the owner of
// its windows (ProgramWindows, which makes the main window with its panes' makers), starts the
// configuration update, runs the start-up (AppStartup: start picture, main window, service,
// bridge, log-in and share-root gates, libraries) and frees the libraries at the end. From the
// start of the close path it swallows input, command and timer events (painting goes on).
// SIGTERM (and SIGINT and SIGHUP, unless they came ignored) ask it to end: the open modal dialogs
// are cancelled one after the other, the innermost first (each once its caller has the loop
// back, so none is left in a loop that nobody ends), no new one opens (each answers Cancel at
// once), the start-up's gates give way, and once no dialog is left the main window's close path
// runs, so the program ends in order with code 0 whatever boxes were open.

#include <memory>
#include <string>

#include <wx/app.h>

#include "platform/clock.h"
#include "ui/app/app_services.h"
#include "ui/app/program_windows.h"
#include "ui/views/core/app_startup.h"
#include "ui/views/core/remote_config_updater.h"
#include "ui/skin/picture_failure.h"

class CMainFrame;
class SingleInstance;

// The events the application swallows while it closes: key and mouse input, commands (not the
// creation and destruction of windows) and timers.
bool SwallowedWhileClosing(const wxEvent& event);

class CVornApp : public wxApp, private StartupSteps {
 public:
  // instance: held for the life of the program; startLink: the link given on the command line
  // (GBK), opened after the log-in.
  CVornApp(SingleInstance& instance, std::string startLink);
  ~CVornApp() override;

  bool OnInit() override;
  int OnExit() override;
  int FilterEvent(wxEvent& event) override;

  AppServices& Services() { return *services_; }
  CMainFrame* MainFrame() const { return frame_; }
  // The program is asked to end from outside (a stop signal): see above.
  void RequestStop();
  // Shows the text in the top view's status line when the main window is there.
  void SetStatusText(const std::string& text) override;

 private:
  // StartupSteps
  void ShowStartPicture() override;
  platform::HWND ShowMainWindow() override;
  void HideDownloadPane() override;
  // Runs the window system's events until the main window has been drawn (or a few seconds).
  void PaintNow(const bool& painted);
  void LoadIpvane() override;
  bool RunLoginDialog() override;
  bool RunChangeShareDialog(bool notifySharePage) override;
  bool AskGoOnWithoutSharing(const std::string& caption, const std::string& text) override;
  void LoadKavel() override;
  void LoadForbiddenWords() override;

  // Takes the stop signals on the UI thread's main loop.
  void WatchStopSignals();
  // The next step of a stop: the innermost modal dialog ends; once none is left, the close path.
  void ContinueStop();
  class StopModalHook;
  // A later start of the program handed its link over ("" without one): the main window comes
  // back in front and opens the link.
  void TakeHandedLink(const std::string& link);

  SingleInstance& instance_;
  std::string startLink_;
  bool startingUp_ = false;     // OnInit runs the start-up
  bool stopRequested_ = false;  // a stop signal came
  platform::Clock clock_;       // the program's time, handed to whatever needs one
  std::unique_ptr<MessageBoxPictureFailure> pictureFailure_;
  std::unique_ptr<AppServices> services_;
  std::unique_ptr<ProgramWindows> windows_;
  std::unique_ptr<RemoteConfigUpdater> updater_;
  std::unique_ptr<StopModalHook> stopHook_;
  CMainFrame* frame_ = nullptr;
};

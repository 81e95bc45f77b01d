#pragma once
// CVornApp: the desktop program's application object. Made by main once the program is the
// only one of its program folder (SingleInstance), it builds what its windows are handed
// (AppServices: the state read from the program folder, the skin, the bindings), starts the
// configuration update, runs the start-up (AppStartup: start picture, main window, service,
// bridge, log-in and share-root gates, libraries) and frees the libraries at the end. From the
// start of the close path it swallows input, command and timer events (painting goes on).

#include <memory>
#include <string>

#include <wx/app.h>

#include "platform/clock.h"
#include "ui/app/app_services.h"
#include "ui/core/app_startup.h"
#include "ui/core/remote_config_updater.h"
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

  SingleInstance& instance_;
  std::string startLink_;
  platform::Clock clock_;  // the program's time, handed to whatever needs one
  std::unique_ptr<MessageBoxPictureFailure> pictureFailure_;
  std::unique_ptr<AppServices> services_;
  std::unique_ptr<RemoteConfigUpdater> updater_;
  CMainFrame* frame_ = nullptr;
};

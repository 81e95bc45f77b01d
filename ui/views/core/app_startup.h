#pragma once
// The desktop program's start-up after its single-instance check, apart from its windows: the
// start picture, the main window, the service program started (or found running), the bridge
// loaded and linked to the service (with one restart of the service when the link fails), the
// main window named to the bridge, the libraries, and the two gates: the log-in and a share root.
// Each step goes through a small interface, so the order is tested with fakes.

#include <functional>
#include <string>

#include "platform/window_messages.h"
#include "ui/core/vorn_app_state.h"

// The service program of the program folder.
class ServiceLauncher {
 public:
  virtual ~ServiceLauncher() = default;
  // A service of this program folder runs (found by its program file and the folder's lock,
  // never by its name alone).
  virtual bool IsRunning() = 0;
  // Starts the service program beside the desktop program; false when it could not be started.
  virtual bool Start() = 0;
  // Ends the running service of this folder; true when none runs afterwards.
  virtual bool Stop() = 0;
};

// The bridge library as start-up uses it.
class StartupBridge {
 public:
  virtual ~StartupBridge() = default;
  virtual bool Load() = 0;
  // Starts the bridge's link to the service: 1, or a negative number when it failed (-7: no
  // library).
  virtual int Communicate() = 0;
  virtual bool SetMainFrm(platform::HWND window) = 0;
  virtual bool StopService() = 0;
};

// The windows and libraries start-up brings up on the way.
class StartupSteps {
 public:
  virtual ~StartupSteps() = default;
  // The start picture, modal until a key or button is pressed or its time is up.
  virtual void ShowStartPicture() = 0;
  // Makes and shows the main window; its handle for the registered messages.
  virtual platform::HWND ShowMainWindow() = 0;
  virtual void HideDownloadPane() = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void LoadIpvane() = 0;
  // The log-in dialog, modal; false when the user cancelled it.
  virtual bool RunLoginDialog() = 0;
  // The change-share-root dialog, modal; false when the user cancelled it. notifySharePage: the
  // share page is told of the new root.
  virtual bool RunChangeShareDialog(bool notifySharePage) = 0;
  // After a cancelled share dialog: asks whether to go on without sharing (true) or to quit.
  virtual bool AskGoOnWithoutSharing(const std::string& caption, const std::string& text) = 0;
  virtual void LoadKavel() = 0;
  virtual void LoadForbiddenWords() = 0;
};

// Starts the service program, or says that it runs. A restart asks the running service to stop
// through the bridge and ends it when it is still there (a new one would end at once while the
// old one holds the folder's lock), then starts it; a start that fails is told in the status line.
class ServiceStarter {
 public:
  ServiceStarter(ServiceLauncher& service, StartupBridge& bridge, std::function<void(const std::string&)> status);
  void StartService(bool restart);

 private:
  ServiceLauncher& service_;
  StartupBridge& bridge_;
  std::function<void(const std::string&)> status_;
};

class AppStartup {
 public:
  AppStartup(VornAppState& state, ServiceLauncher& service, StartupBridge& bridge, StartupSteps& steps);

  // Everything from the start picture to the sensitive-word list; false when the program is to
  // end (the user chose to quit at the share gate).
  bool Run();

  // With a user id and AUTOLOGIN the service logs in by itself ("您正在登录到Vorn系统中，请稍候...");
  // otherwise "尚未登录" and the log-in dialog. False when the dialog was cancelled.
  bool EnsureLogin();
  // True when the share root is a folder or the user chose one; otherwise the user chooses between
  // going on without sharing (true) and quitting (false).
  bool EnsureShareFolder();

 private:
  VornAppState& state_;
  StartupBridge& bridge_;
  StartupSteps& steps_;
  ServiceStarter starter_;
};

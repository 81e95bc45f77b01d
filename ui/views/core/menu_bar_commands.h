#pragma once
// Carries out the button bar's commands (MenuBarCommand) on what the bar's window hands in as a
// MenuBarCommandSink: it opens pages, dialogs and outside addresses, keeps a second service
// restart within 800 ms from going out, loads text pages on a later turn of the UI loop (the
// last command's title and file win), asks before it deletes a record file or empties a history,
// and leads the user
// through the personal recommendation. Runs on the UI thread.

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "ui/views/core/menu_bar_actions.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/core/vorn_app_state.h"

class MenuBarCommandSink {
 public:
  virtual ~MenuBarCommandSink() = default;

  virtual void RunDialog(ProgramDialog dialog) = 0;
  // A page of the right view (a web address or a file of the program folder).
  virtual void OpenPage(const std::string& address) = 0;
  // The desktop's opener; only a well-formed web or contact address or a file of the program
  // folder is handed over (where the opener cannot open it, a web address opens in a page of the
  // program and the rest is told).
  virtual void OpenOutside(const std::string& address) = 0;
  virtual void ShowLeftPage(int page) = 0;
  virtual void ShowHistoryBranch(int kind) = 0;
  virtual void ClearHistory(int kind) = 0;
  // The friends page, then its add-group command.
  virtual void AddFriendGroup() = 0;
  virtual void ChangeSkin(const std::string& skin) = 0;
  virtual void CloseMainWindow() = 0;
  virtual void StopService() = 0;
  virtual void ShowServiceStatus() = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void RefreshPage() = 0;
  // Calls MenuBarCommands::OnShowText on a later turn of the UI loop.
  virtual void PostShowText() = 0;
  virtual void ShowTextPage(const std::string& title, const std::string& text) = 0;
  // An OK box, and an OK and Cancel box answering true for OK; caption and text are GBK.
  virtual void ShowBox(const std::string& caption, const std::string& text) = 0;
  virtual bool Confirm(const std::string& caption, const std::string& text) = 0;
  // Computes the personal recommendation on a worker, which sets the app's recommendReady when
  // it is done.
  virtual void StartRecommendation() = 0;
  // Calls MenuBarCommands::OnRecommendTick every second until it answers true.
  virtual void WatchRecommendation() = 0;
};

class MenuBarCommands {
 public:
  static constexpr int64_t kRestartQuietMs = 800;

  // programDir: GBK, ending with a separator.
  MenuBarCommands(std::string programDir, const RemoteUISettings& remote, VornAppState& app, platform::Clock& clock,
                  MenuBarCommandSink& sink);

  // A menu command or a plain button's id; unknown ones do nothing.
  void Run(int command);
  void RunAction(const MenuBarAction& action);

  // The text page asked for last: its file's tail (at most 51,200 bytes), titled; nothing while
  // no title or file was given.
  void OnShowText();
  // Opens the recommendation page once the user is logged in and it is ready; true then.
  bool OnRecommendTick();

 private:
  // The new-version download address and the contact address of the remote settings, outside.
  void OpenNewVersion();
  void OpenContact();
  // Stops the service, unless it was restarted less than kRestartQuietMs ago.
  void RestartService();
  void ShowTextPage(const MenuBarAction& action);
  // The recommendation page when it is ready; else says it is being made, and makes it.
  void OpenRecommendation();
  void Recompute();
  // A file of the program folder (the user's data).
  std::string ProgramFile(const std::string& relative) const;
  // A file to read or open: the program folder's, else the one shipped in the install folder
  // (the text pages).
  std::string ReadableFile(const std::string& relative) const;

  const std::string programDir_;
  const RemoteUISettings& remote_;
  VornAppState& app_;
  platform::Clock& clock_;
  MenuBarCommandSink& sink_;
  int64_t lastRestartMs_ = 0;
  bool restarted_ = false;
  std::string textTitle_;
  std::string textPath_;
};

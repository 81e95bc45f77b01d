#pragma once
// How the rest of the program opens the main window's small dialogs: the button bar's menus, the
// tray menu, the upload list and the people windows call these. Each runs its dialog modally
// over parent (null: the main window) and returns once the dialog has closed. ViewDialogs is the
// program's implementation.

#include <cstdint>
#include <vector>

#include "common/user_id.h"

class wxWindow;

class DialogOpener {
 public:
  virtual ~DialogOpener() = default;

  // The share root, ports, start flags and download limits of the service. True when OK closed
  // it; what the service refused is reported and kept as it was.
  virtual bool OpenServiceSettings(wxWindow* parent) = 0;
  // The program's start-up flags and sounds. True when OK closed it.
  virtual bool OpenSystemSettings(wxWindow* parent) = 0;
  // Caps how fast the peers with these user ids may download from this user. True when OK
  // closed it.
  virtual bool OpenLimitSpeed(wxWindow* parent, const std::vector<UserId>& userIds) = 0;
  // The About box (and, for administrators, the content-check console behind it).
  virtual void OpenAbout(wxWindow* parent) = 0;
  // The avatar the user clicked, 0 to 84; -1 when the dialog ended without one.
  virtual int OpenAvatarChoice(wxWindow* parent) = 0;
  virtual void OpenBugReport(wxWindow* parent) = 0;
};

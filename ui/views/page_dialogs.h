#pragma once
// The modal dialogs of the files and people parts of the program that the top pane, the button
// bar, the bottom bar, the main window and "vorn://" links open (log-in, personal information,
// wealth, find users, add friend, share folders, advanced search, the download properties of a
// file, the message to many users, the pop-up of a "someone added you" notice). The files and
// people parts make them; the application's PageDialogs runs each through the part that makes it
// (ProgramWindows in ui/app). RunProgramDialog sends each ProgramDialog to whichever opener builds
// it (the settings and About boxes to DialogOpener, find users to PeopleOpener, the rest to
// PageDialogs).

#include <cstdint>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/core/download_properties_request.h"
#include "ui/core/program_dialogs.h"

class wxWindow;
struct ViewContext;

class PageDialogs : public DownloadPropertiesOpener {
 public:
  // Runs the dialog modally over parent (null for none) and returns once it is closed; the
  // callers do nothing with its result. Never asked for the settings, the About box or find users
  // (RunProgramDialog); a dialog no part makes is a programming error, logged.
  virtual void RunDialog(ProgramDialog dialog, wxWindow* parent) = 0;
  // The advanced-search dialog: true when the user accepted, with the lower and upper file-size
  // bounds chosen (lower not above upper).
  virtual bool RunAdvancedSearch(wxWindow* parent, int32_t& minSize, int32_t& maxSize) = 0;
  // The mass-message dialog for these users (the upload list's and a friend group's message to
  // all).
  virtual void RunMassMessage(wxWindow* parent, const std::vector<UserId>& userIds) = 0;
  // The modeless pop-up of a "someone added you as a friend" notice (text "[<id>]..."), which the
  // people part's opener shows for a waiting notice (PeopleOpener::ShowFriendNotice); it lives on
  // its own.
  virtual void ShowPeerNotice(const std::string& caption, const std::string& notice) = 0;
};

// Runs the dialog through the context's openers.
void RunProgramDialog(const ViewContext& context, ProgramDialog dialog, wxWindow* parent);

#pragma once
// ViewDialogs: the program's DialogOpener. It runs each small dialog modally over the given
// window (the main window when none is given) and, while the service settings dialog waits for
// the service, takes the service's answers that the main window hands on: the main window's
// handlers of "SettingReply" and "SetRoot" call OnSettingReply and OnShareRootReply.

#include <string>

#include "common/user_id.h"
#include "ui/views/content_check_console.h"
#include "ui/views/dialog_opener.h"
#include "ui/views/view_context.h"

class CServiceSettingsDlg;

class ViewDialogs : public DialogOpener {
 public:
  ViewDialogs(ViewContext& context, ContentCheckConsole& console);

  bool OpenServiceSettings(wxWindow* parent) override;
  bool OpenSystemSettings(wxWindow* parent) override;
  bool OpenLimitSpeed(wxWindow* parent, const std::vector<UserId>& userIds) override;
  void OpenAbout(wxWindow* parent) override;
  int OpenAvatarChoice(wxWindow* parent) override;
  void OpenBugReport(wxWindow* parent) override;

  // The service's answer to a numeric setting (the answer text) and to a new share root. True
  // when the open service settings dialog waited for it.
  bool OnSettingReply(const std::string& answer);
  bool OnShareRootReply(bool saved);

 private:
  wxWindow* ParentOr(wxWindow* parent) const;

  ViewContext& context_;
  ContentCheckConsole& console_;
  CServiceSettingsDlg* serviceSettings_ = nullptr;  // while it runs
};
